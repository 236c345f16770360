#include "limits/ProviderSnapshot.h"

#include <utility>

namespace tarnwick::limits {

ProviderSnapshot ProviderSnapshot::placeholder(ProviderIdentity provider, std::string statusMessage)
{
    return {std::move(provider),     "Detecting…", std::nullopt, {}, platform::Date::distantPast(), false,
            std::move(statusMessage)};
}

std::optional<double> ProviderSnapshot::remainingPercent() const
{
    if (!generalUsedPercent)
        return std::nullopt;
    return remainingFromUsed(*generalUsedPercent);
}

std::optional<UsageWindow> ProviderSnapshot::bindingWindow() const
{
    if (windows.empty())
        return std::nullopt;
    const UsageWindow* binding = &windows.front();
    for (const auto& window : windows)
        if (window.usedPercent > binding->usedPercent)
            binding = &window;
    return *binding;
}

bool ProviderSnapshot::isStale(platform::Date now) const
{
    if (!generalUsedPercent)
        return false;
    if (updatedAt == platform::Date::distantPast())
        return false;
    if (!isLive)
        return true;
    return now.secondsSince(updatedAt) > staleAfterSeconds;
}

bool ProviderSnapshot::hasExpiredWindow(platform::Date now) const
{
    for (const auto& window : windows)
        if (window.resetsAt && *window.resetsAt < now)
            return true;
    return false;
}

ProviderSnapshot ProviderSnapshot::retainingData(std::string status) const
{
    ProviderSnapshot kept = *this;
    kept.isLive = false;
    kept.statusMessage = std::move(status);
    return kept;
}

ProviderSnapshot ProviderSnapshot::withPlan(std::string newPlan) const
{
    ProviderSnapshot changed = *this;
    changed.plan = std::move(newPlan);
    return changed;
}

} // namespace tarnwick::limits

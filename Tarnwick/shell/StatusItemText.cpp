#include "shell/StatusItemText.h"

#include "analytics/TarnwickFormat.h"
#include "limits/LimitThresholds.h"

#include <algorithm>
#include <cmath>

namespace tarnwick::app {

namespace {

// Rounded half away from zero; values far beyond int's range are clamped first.
long long roundedWhole(double value)
{
    return std::llround(std::clamp(value, -1e15, 1e15));
}

} // namespace

std::string runwayText(const limits::ProviderSnapshot& snapshot, platform::Date now)
{
    if (const auto window = snapshot.bindingWindow(); window && window->resetsAt) {
        const double ahead = window->resetsAt->secondsSince(now);
        if (std::isfinite(ahead) && ahead > 86'400)
            return std::to_string(std::max(1LL, roundedWhole(ahead / 86'400))) + "d";
        if (std::isfinite(ahead) && ahead > 0)
            return std::to_string(std::max(1LL, static_cast<long long>(ahead / 3'600))) + "h";
    }
    const double remaining = snapshot.remainingPercent().value_or(0);
    return std::to_string(std::isfinite(remaining) ? roundedWhole(remaining) : 0) + "%";
}

std::optional<std::string> runwayTitle(const limits::LimitsState& state, bool showRunwayText, MenuBarStyle style,
                                       platform::Date now)
{
    if (!showRunwayText || style == MenuBarStyle::runway)
        return std::nullopt;
    const auto binding = state.bindingSnapshot();
    if (!binding)
        return std::nullopt;
    const auto remaining = binding->remainingPercent();
    if (!remaining || !(*remaining <= limits::cautionRemaining))
        return std::nullopt;
    return runwayText(*binding, now);
}

std::string statusTooltipTitle(const limits::LimitsState& state, const std::optional<std::string>& runway)
{
    const auto binding = state.bindingSnapshot();
    const auto window = binding ? binding->bindingWindow() : std::nullopt;
    if (!window)
        return "Tarnwick";
    const std::string left = analytics::TarnwickFormat::leftText(window->usedPercent);
    // A runway without a reset ahead is the percentage the heading says already.
    const bool saysMore = runway && !left.starts_with(*runway);
    return "Tarnwick — " + binding->provider.name + " " + left + (saysMore ? " · " + *runway : "");
}

std::string statusTooltip(const limits::LimitsState& state, platform::Date now)
{
    std::string tooltip;
    for (const auto& snapshot : state.byUrgency()) {
        if (!tooltip.empty())
            tooltip += '\n';
        if (const auto window = snapshot.bindingWindow()) {
            tooltip += snapshot.provider.name + " " + snapshot.plan + ": " +
                       analytics::TarnwickFormat::leftText(window->usedPercent) + " (" + window->title + ")";
            if (snapshot.isStale(now))
                tooltip += " — as of " + analytics::TarnwickFormat::agePhrase(snapshot.updatedAt, now);
        } else {
            tooltip += snapshot.provider.name + ": " + snapshot.statusMessage.value_or("waiting");
        }
    }
    return tooltip;
}

std::string statusAccessibleName(const limits::LimitsState& state)
{
    std::string name = "Tarnwick";
    const char* separator = ": ";
    for (const auto& snapshot : state.byUrgency()) {
        name += separator + snapshot.provider.name;
        separator = ", ";
        const auto remaining = snapshot.remainingPercent();
        if (!remaining) {
            name += " no reading";
            continue;
        }
        name += " " + analytics::TarnwickFormat::leftText(*snapshot.generalUsedPercent);
        if (*remaining <= limits::criticalRemaining)
            name += " (critical)";
        else if (*remaining <= limits::cautionRemaining)
            name += " (low)";
    }
    return name;
}

} // namespace tarnwick::app

#include "limits/LimitsState.h"

#include <algorithm>

namespace tarnwick::limits {

const LimitsState& LimitsState::empty()
{
    static const LimitsState state{{
        ProviderSnapshot::placeholder(ProviderIdentity::codex(), "Waiting for Codex"),
        ProviderSnapshot::placeholder(ProviderIdentity::claude(), "Waiting for Claude"),
    }};
    return state;
}

std::vector<ProviderSnapshot> LimitsState::byUrgency() const
{
    std::vector<ProviderSnapshot> sorted = providers;
    std::stable_sort(sorted.begin(), sorted.end(), [](const ProviderSnapshot& a, const ProviderSnapshot& b) {
        const auto remainingA = a.remainingPercent();
        const auto remainingB = b.remainingPercent();
        if (remainingA && remainingB)
            return *remainingA < *remainingB;
        if (remainingA || remainingB)
            return remainingA.has_value();
        return a.provider.id < b.provider.id;
    });
    return sorted;
}

std::optional<ProviderSnapshot> LimitsState::bindingSnapshot() const
{
    const ProviderSnapshot* binding = nullptr;
    for (const auto& snapshot : providers) {
        if (!snapshot.hasReading())
            continue;
        if (!binding || *snapshot.remainingPercent() < *binding->remainingPercent())
            binding = &snapshot;
    }
    if (!binding)
        return std::nullopt;
    return *binding;
}

ProviderSnapshot LimitsState::snapshotFor(ProviderKind kind) const
{
    for (const auto& snapshot : providers)
        if (snapshot.provider.analyticsKind == kind)
            return snapshot;
    return ProviderSnapshot::placeholder(ProviderIdentity::forKind(kind), "Waiting");
}

} // namespace tarnwick::limits

#pragma once

// One provider's reading at one moment, as every live-limit client produces it.
#include "limits/ProviderIdentity.h"
#include "limits/UsageWindow.h"
#include "platform/clock/Date.h"

#include <optional>
#include <string>
#include <vector>

namespace tarnwick::limits {

struct ProviderSnapshot
{
    // A live reading older than this many seconds is stale.
    static constexpr double staleAfterSeconds = 1200;

    ProviderIdentity provider;
    std::string plan;                                         // plan label, "Detecting…" in a placeholder
    std::optional<double> generalUsedPercent;                 // headline used percentage; absent without a reading
    std::vector<UsageWindow> windows;                         // in the order the client produced them
    platform::Date updatedAt = platform::Date::distantPast(); // distant past: never read
    bool isLive = false;                                      // false for kept or cached readings and placeholders
    std::optional<std::string> statusMessage;                 // a line shown beside the reading

    // What the system shows for a provider it has nothing for yet.
    static ProviderSnapshot placeholder(ProviderIdentity provider, std::string statusMessage);

    bool hasReading() const { return generalUsedPercent.has_value(); }
    // 100 minus generalUsedPercent, clamped as for a window; absent without a reading.
    std::optional<double> remainingPercent() const;
    // The window with the highest usedPercent; the earliest one on a tie.
    std::optional<UsageWindow> bindingWindow() const;
    bool isStale(platform::Date now) const;
    // True when some window's reset time is strictly before `now`.
    bool hasExpiredWindow(platform::Date now) const;

    // The same reading kept after a failure: not live, with `status` beside it.
    ProviderSnapshot retainingData(std::string status) const;
    ProviderSnapshot withPlan(std::string newPlan) const;

    bool operator==(const ProviderSnapshot&) const = default;
};

} // namespace tarnwick::limits

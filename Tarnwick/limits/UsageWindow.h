#pragma once

// One rate-limit window of a provider (five-hour, weekly, a model's weekly limit, ...).
#include "platform/clock/Date.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace tarnwick::limits {

// 100 minus a used percentage, clamped to 0...100; a difference that is not a number gives 100.
inline double remainingFromUsed(double usedPercent)
{
    const double difference = 100.0 - usedPercent;
    if (std::isnan(difference))
        return 100.0;
    return std::max(std::min(difference, 100.0), 0.0);
}

struct UsageWindow
{
    std::string title;
    double usedPercent = 0; // normally 0...100, never clamped here
    std::optional<platform::Date> resetsAt;

    double remainingPercent() const { return remainingFromUsed(usedPercent); }

    // The identity in lists: title, "|", the reset time as seconds since 1970 written with a
    // fractional part ("Weekly|1767225600.0", "Weekly|1.5"), or "0.0" without a reset time.
    std::string id() const;

    bool operator==(const UsageWindow&) const = default;
};

} // namespace tarnwick::limits

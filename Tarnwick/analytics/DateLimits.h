#pragma once

// How far from 1970 a date is taken as it is before it reaches the C library or ICU, both of
// which misbehave far outside about ±316,000 years.
#include "platform/clock/Date.h"

#include <algorithm>
#include <cmath>

namespace tarnwick::analytics {

constexpr double dateLimitSeconds = 1e13;

// Seconds since 1970 clamped to ±dateLimitSeconds; NaN counts as the earliest date.
inline double usableSince1970(platform::Date date)
{
    const double seconds = date.since1970();
    if (std::isnan(seconds))
        return -dateLimitSeconds;
    return std::clamp(seconds, -dateLimitSeconds, dateLimitSeconds);
}

} // namespace tarnwick::analytics

#pragma once

// A point in time as seconds since 2001-01-01 00:00:00 UTC (the reference date), the unit the
// stored documents use. Conversions to seconds since 1970 are exact for whole seconds.
#include <compare>

namespace tarnwick::platform {

struct Date
{
    // Seconds from 1970-01-01 to 2001-01-01.
    static constexpr double referenceOffset = 978307200.0;

    double sinceReference = 0;

    static constexpr Date fromSinceReference(double seconds) { return Date{seconds}; }
    static constexpr Date fromSince1970(double seconds) { return Date{seconds - referenceOffset}; }
    // The "never read" sentinel: the first day of year 1.
    static constexpr Date distantPast() { return Date{-63114076800.0}; }

    constexpr double since1970() const { return sinceReference + referenceOffset; }
    constexpr Date adding(double seconds) const { return Date{sinceReference + seconds}; }
    constexpr double secondsSince(Date other) const { return sinceReference - other.sinceReference; }

    constexpr auto operator<=>(const Date&) const = default;
};

} // namespace tarnwick::platform

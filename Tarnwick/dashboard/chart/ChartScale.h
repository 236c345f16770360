#pragma once

// Scales of the chart module: values or dates of a closed domain mapped linearly onto a range of
// positions, and positions mapped back.
#include "platform/clock/Date.h"

namespace tarnwick::dashboard::chart {

struct LinearScale
{
    double domainLower = 0;
    double domainUpper = 1;
    double rangeLower = 0;
    double rangeUpper = 1;

    // An empty or non-finite domain maps every value onto the range's start.
    double position(double value) const;
    // The value at a position; the domain's lower end for an empty domain.
    double value(double position) const;
};

struct DateScale
{
    platform::Date lower;
    platform::Date upper;
    double rangeLower = 0;
    double rangeUpper = 1;

    double position(platform::Date date) const;
    // The date under a position; positions outside the range give dates outside the domain.
    platform::Date date(double position) const;
};

} // namespace tarnwick::dashboard::chart

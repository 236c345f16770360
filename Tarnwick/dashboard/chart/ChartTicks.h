#pragma once

// Where a chart's axes put their marks: round values for a value axis and calendar days, weeks,
// months or years for a date axis, each for a desired number of marks; and the compact money label
// of a value axis.
#include "platform/clock/Date.h"

#include <string>
#include <vector>

namespace tarnwick::dashboard::chart {

// Multiples of the smallest step of the form {1, 2, 2.5, 5} × 10^k that puts at most
// desiredCount + 1 marks within lower…upper (the bounds included). One mark at lower for an empty
// domain; none for a non-finite one.
std::vector<double> valueTicks(double lower, double upper, int desiredCount);

// The smallest round value ≥ upper among the marks' steps: the upper end of an automatic domain.
double niceUpperBound(double lower, double upper, int desiredCount);

struct DateTick
{
    platform::Date date; // the first instant of a local day
    std::string label;   // abbreviated month and day, "Mar 5" in English

    bool operator==(const DateTick&) const = default;
};

// Starts of local days, weeks, months or years within lower…upper: the finest of every day, every
// second day, every week, every second week, every 1, 2, 3 or 6 months, every 1, 2, 5, 10… years
// that gives at most desiredCount marks.
std::vector<DateTick> dateTicks(platform::Date lower, platform::Date upper, int desiredCount);

// The label of a money axis mark: the compact money text ("$13K", "$2.5K", "$40"); empty for a
// value that is not a number.
std::string compactMoneyAxisLabel(double value);

} // namespace tarnwick::dashboard::chart

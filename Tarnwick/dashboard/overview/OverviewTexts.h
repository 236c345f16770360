#pragma once

// Small number texts the overview's cards share: multiples, whole percentages and whole dollars.
#include <string>

namespace tarnwick::dashboard::OverviewTexts {

// The number with one decimal (point as separator) followed by "×": 12.34 gives "12.3×".
std::string multiple(double value);

// The number with one decimal, point as separator: 2.5 gives "2.5".
std::string oneDecimal(double value);

// The nearest integer, halves away from zero; 0 for a value that is not finite or out of range.
long long roundedHalfAway(double value);

// The money text (not compact) of the amount rounded to whole dollars: 38.40 gives "$38".
std::string wholeDollars(double amount);

} // namespace tarnwick::dashboard::OverviewTexts

#pragma once

// A percentage rounded to a whole number (halves away from zero) for message texts. No integer
// conversion takes place, so any finite value is written exactly; a value that is not finite
// writes "—".
#include <charconv>
#include <cmath>
#include <string>

namespace tarnwick::limits {

inline std::string wholePercentText(double value)
{
    if (!std::isfinite(value))
        return "\u2014";
    const double rounded = std::round(value) + 0.0; // + 0.0 turns -0 into 0
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 0);
    return std::string(buffer, result.ptr);
}

} // namespace tarnwick::limits

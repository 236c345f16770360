#include "dashboard/overview/OverviewTexts.h"

#include "analytics/TarnwickFormat.h"

#include <array>
#include <charconv>
#include <cmath>

namespace tarnwick::dashboard::OverviewTexts {

std::string oneDecimal(double value)
{
    if (!std::isfinite(value))
        return "0.0";
    std::array<char, 64> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 1);
    if (error != std::errc())
        return "0.0";
    std::string text(buffer.data(), end);
    return text == "-0.0" ? "0.0" : text;
}

std::string multiple(double value)
{
    return oneDecimal(value) + "\u00D7";
}

long long roundedHalfAway(double value)
{
    // std::round rounds halves away from zero.
    const double rounded = std::round(value);
    if (!std::isfinite(rounded) || std::abs(rounded) > 9.0e15)
        return 0;
    return static_cast<long long>(rounded);
}

std::string wholeDollars(double amount)
{
    return analytics::TarnwickFormat::money(static_cast<double>(roundedHalfAway(amount)), false);
}

} // namespace tarnwick::dashboard::OverviewTexts

#include "limits/UsageWindow.h"

#include <charconv>
#include <string_view>

namespace tarnwick::limits {
namespace {

// A double in its shortest round-trip form, always with a fractional part or an exponent:
// plain decimals between 1e-4 and 2^54 in magnitude ("1.0", "1.5", "1767225600.0"), the
// exponent form outside that range ("1e-05", "1.8014398509481984e+16").
std::string decimalWithFraction(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    const double magnitude = std::fabs(value);
    const bool plain = magnitude == 0 || (magnitude >= 1e-4 && magnitude <= 0x1.0p54);
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      plain ? std::chars_format::fixed : std::chars_format::scientific);
    std::string text(buffer, result.ptr);
    if (plain && text.find('.') == std::string::npos)
        text += ".0";
    return text;
}

} // namespace

std::string UsageWindow::id() const
{
    return title + "|" + (resetsAt ? decimalWithFraction(resetsAt->since1970()) : std::string("0.0"));
}

} // namespace tarnwick::limits

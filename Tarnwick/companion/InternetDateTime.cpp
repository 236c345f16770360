#include "companion/InternetDateTime.h"

#include "platform/clock/CivilDate.h"
#include "platform/clock/InternetDateTime.h"

#include <cmath>
#include <cstdint>

namespace tarnwick::companion {
namespace {

// Seconds since 1970 of 0000-01-01 and of 10000-01-01.
constexpr double firstSecond = static_cast<double>(platform::daysFromCivil(0, 1, 1)) * 86400.0;
constexpr double endSecond = static_cast<double>(platform::daysFromCivil(10000, 1, 1)) * 86400.0;

void appendDigits(std::string& out, std::int64_t value, int width)
{
    char digits[8];
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(digits, static_cast<std::size_t>(width));
}

} // namespace

std::optional<std::string> formatInternetDateTime(platform::Date date)
{
    const double seconds = std::floor(date.since1970());
    if (!std::isfinite(seconds) || seconds < firstSecond || seconds >= endSecond)
        return std::nullopt;
    const auto whole = static_cast<std::int64_t>(seconds);
    const std::int64_t days = platform::floorDivide(whole, 86400);
    const std::int64_t secondOfDay = whole - days * 86400;
    const auto civil = platform::civilFromDays(days);

    std::string out;
    out.reserve(20);
    appendDigits(out, civil.year, 4);
    out.push_back('-');
    appendDigits(out, civil.month, 2);
    out.push_back('-');
    appendDigits(out, civil.day, 2);
    out.push_back('T');
    appendDigits(out, secondOfDay / 3600, 2);
    out.push_back(':');
    appendDigits(out, secondOfDay / 60 % 60, 2);
    out.push_back(':');
    appendDigits(out, secondOfDay % 60, 2);
    out.push_back('Z');
    return out;
}

std::optional<platform::Date> parseInternetDateTime(std::string_view text)
{
    // Only whole seconds in UTC: twenty characters ending in "Z".
    if (text.size() != 20 || text[19] != 'Z')
        return std::nullopt;
    const auto parsed = platform::InternetDateTime::parse(text);
    if (!parsed)
        return std::nullopt;
    return platform::Date::fromSince1970(static_cast<double>(parsed->seconds));
}

} // namespace tarnwick::companion

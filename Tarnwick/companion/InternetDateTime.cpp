#include "companion/InternetDateTime.h"

#include "platform/clock/CivilDate.h"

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

// Reads `width` decimal digits at `at`; nothing when any is not a digit.
std::optional<unsigned> readDigits(std::string_view text, std::size_t at, std::size_t width)
{
    unsigned value = 0;
    for (std::size_t i = at; i < at + width; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return value;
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
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z')
        return std::nullopt;
    const auto year = readDigits(text, 0, 4);
    const auto month = readDigits(text, 5, 2);
    const auto day = readDigits(text, 8, 2);
    const auto hour = readDigits(text, 11, 2);
    const auto minute = readDigits(text, 14, 2);
    const auto second = readDigits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second)
        return std::nullopt;
    if (*month < 1 || *month > 12 || *day < 1 || *day > platform::daysInMonth(*year, *month) || *hour > 23 ||
        *minute > 59 || *second > 59)
        return std::nullopt;
    const std::int64_t days = platform::daysFromCivil(*year, *month, *day);
    return platform::Date::fromSince1970(static_cast<double>(days * 86400 + *hour * 3600 + *minute * 60 + *second));
}

} // namespace tarnwick::companion

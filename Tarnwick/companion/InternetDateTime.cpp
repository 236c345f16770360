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

    char text[20];
    platform::putDayKey(text, civil);
    text[10] = 'T';
    platform::putDigits(text + 11, secondOfDay / 3600, 2);
    text[13] = ':';
    platform::putDigits(text + 14, secondOfDay / 60 % 60, 2);
    text[16] = ':';
    platform::putDigits(text + 17, secondOfDay % 60, 2);
    text[19] = 'Z';
    return std::string(text, sizeof text);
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

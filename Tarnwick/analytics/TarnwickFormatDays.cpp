#include "analytics/DateLimits.h"
#include "analytics/TarnwickFormat.h"
#include "platform/clock/CivilDate.h"

#include <cmath>
#include <ctime>
#include <utility>

// The day keys, apart from the other formats: the history scan needs them, and they need no ICU.
namespace tarnwick::analytics::TarnwickFormat {
namespace {

using platform::Date;
using platform::daysFromCivil;
using platform::daysInMonth;

struct LocalTime
{
    std::int64_t year = 1970;
    unsigned month = 1;
    unsigned day = 1;
    int secondOfDay = 0;
    long utcOffset = 0;

    std::int64_t dayNumber() const { return daysFromCivil(year, month, day); }
};

// The local wall time of a second since 1970 in the process's time zone (TZ or /etc/localtime).
LocalTime localTime(std::int64_t seconds)
{
    const auto time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    if (::localtime_r(&time, &parts) == nullptr && ::gmtime_r(&time, &parts) == nullptr) {
        return {};
    }
    return {static_cast<std::int64_t>(parts.tm_year) + 1900, static_cast<unsigned>(parts.tm_mon + 1),
            static_cast<unsigned>(parts.tm_mday), parts.tm_hour * 3600 + parts.tm_min * 60 + parts.tm_sec,
            parts.tm_gmtoff};
}

} // namespace

std::string dayKey(Date date)
{
    const LocalTime local = localTime(static_cast<std::int64_t>(std::floor(usableSince1970(date))));
    std::int64_t year = local.year;
    unsigned month = local.month;
    unsigned day = local.day;
    if (year < 1) {
        year = 1, month = 1, day = 1;
    } else if (year > 9999) {
        year = 9999, month = 12, day = 31;
    }
    char key[10];
    platform::putDayKey(key, {year, month, day});
    return std::string(key, sizeof key);
}

std::optional<Date> dayDate(std::string_view key)
{
    if (key.size() != 10 || key[4] != '-' || key[7] != '-') {
        return std::nullopt;
    }
    int fields[3] = {};
    const std::pair<std::size_t, std::size_t> spans[3] = {{0, 4}, {5, 2}, {8, 2}};
    for (int i = 0; i < 3; ++i) {
        for (std::size_t at = spans[i].first; at < spans[i].first + spans[i].second; ++at) {
            if (key[at] < '0' || key[at] > '9') {
                return std::nullopt;
            }
            fields[i] = fields[i] * 10 + (key[at] - '0');
        }
    }
    const int year = fields[0];
    const auto month = static_cast<unsigned>(fields[1]);
    const auto day = static_cast<unsigned>(fields[2]);
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) {
        return std::nullopt;
    }

    const std::int64_t target = daysFromCivil(year, month, day);
    const std::int64_t utcMidnight = target * 86400;
    // Usually local midnight is UTC midnight shifted by the offset in force there.
    const std::int64_t guess = utcMidnight - localTime(utcMidnight).utcOffset;
    const LocalTime atGuess = localTime(guess);
    if (atGuess.dayNumber() == target && atGuess.secondOfDay == 0 && localTime(guess - 1).dayNumber() < target) {
        return Date::fromSince1970(static_cast<double>(guess));
    }
    // Otherwise (a clock change near midnight) search for the first second of the day; no offset
    // is more than 30 hours from UTC.
    std::int64_t before = utcMidnight - 30 * 3600;
    std::int64_t first = utcMidnight + 30 * 3600;
    while (first - before > 1) {
        const std::int64_t middle = before + (first - before) / 2;
        (localTime(middle).dayNumber() >= target ? first : before) = middle;
    }
    return Date::fromSince1970(static_cast<double>(first));
}

} // namespace tarnwick::analytics::TarnwickFormat

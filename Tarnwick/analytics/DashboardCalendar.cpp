#include "analytics/DashboardCalendar.h"

#include "analytics/DateLimits.h"
#include "platform/clock/CivilDate.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <unicode/calendar.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace tarnwick::analytics::DashboardCalendar {
namespace {

using platform::CivilDate;
using platform::civilFromDays;
using platform::Date;
using platform::daysFromCivil;
using platform::daysInMonth;
using platform::floorDivide;

constexpr std::int64_t secondsPerDay = 86400;

// Local wall-clock seconds since 1970 (as if the local time were UTC) of an instant.
std::int64_t localWall(std::int64_t seconds)
{
    const auto time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    if (::localtime_r(&time, &parts) == nullptr)
        return seconds;
    return daysFromCivil(std::int64_t{parts.tm_year} + 1900, static_cast<unsigned>(parts.tm_mon + 1),
                         static_cast<unsigned>(parts.tm_mday)) *
               secondsPerDay +
           parts.tm_hour * 3600 + parts.tm_min * 60 + parts.tm_sec;
}

std::int64_t offsetAt(std::int64_t seconds)
{
    return localWall(seconds) - seconds;
}

Date fromSeconds(std::int64_t seconds, double fraction = 0)
{
    return Date::fromSince1970(static_cast<double>(seconds) + fraction);
}

// The instant whose local wall time is `wall`: for a skipped wall time, the instant the
// pre-change offset gives (later than the skipped span's start by the same amount); for a
// repeated one, the earlier instant.
std::int64_t instantOfWall(std::int64_t wall)
{
    const std::int64_t before = wall - offsetAt(wall - secondsPerDay);
    const std::int64_t after = wall - offsetAt(wall + secondsPerDay);
    const bool beforeFits = localWall(before) == wall;
    const bool afterFits = localWall(after) == wall;
    if (beforeFits && afterFits)
        return std::min(before, after);
    if (afterFits)
        return after;
    return before;
}

} // namespace

DayNumber dayNumber(Date date)
{
    const auto seconds = static_cast<std::int64_t>(std::floor(usableSince1970(date)));
    return std::clamp(floorDivide(localWall(seconds), secondsPerDay), firstDay, lastDay);
}

std::optional<DayNumber> dayNumber(std::string_view key)
{
    if (key.size() != 10 || key[4] != '-' || key[7] != '-')
        return std::nullopt;
    int fields[3] = {};
    const std::pair<std::size_t, std::size_t> spans[3] = {{0, 4}, {5, 2}, {8, 2}};
    for (int i = 0; i < 3; ++i) {
        for (std::size_t at = spans[i].first; at < spans[i].first + spans[i].second; ++at) {
            if (key[at] < '0' || key[at] > '9')
                return std::nullopt;
            fields[i] = fields[i] * 10 + (key[at] - '0');
        }
    }
    const auto month = static_cast<unsigned>(fields[1]);
    const auto day = static_cast<unsigned>(fields[2]);
    if (fields[0] < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(fields[0], month))
        return std::nullopt;
    return daysFromCivil(fields[0], month, day);
}

std::string dayKey(DayNumber day)
{
    const CivilDate civil = civilFromDays(std::clamp(day, firstDay, lastDay));
    std::string key(10, '-');
    const auto put = [&key](std::size_t at, std::int64_t value, int width) {
        for (int i = width - 1; i >= 0; --i) {
            key[at + static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
            value /= 10;
        }
    };
    put(0, civil.year, 4);
    put(5, civil.month, 2);
    put(8, civil.day, 2);
    return key;
}

Date dayStart(DayNumber day)
{
    day = std::clamp(day, firstDay, lastDay);
    const std::int64_t midnight = day * secondsPerDay; // wall time
    // Usually local midnight is the wall midnight shifted by the offset in force there.
    const std::int64_t guess = midnight - offsetAt(midnight - offsetAt(midnight));
    if (localWall(guess) == midnight && localWall(guess - 1) < midnight)
        return fromSeconds(guess);
    // Otherwise (a clock change near midnight) search for the first second of the day; no offset
    // is more than 30 hours from UTC.
    std::int64_t before = midnight - 30 * 3600;
    std::int64_t first = midnight + 30 * 3600;
    while (first - before > 1) {
        const std::int64_t middle = before + (first - before) / 2;
        (localWall(middle) >= midnight ? first : before) = middle;
    }
    return fromSeconds(first);
}

Date startOfDay(Date date)
{
    return dayStart(dayNumber(date));
}

std::optional<Date> addingDays(Date date, std::int64_t days)
{
    const DayNumber day = dayNumber(date);
    if (days < firstDay - day || days > lastDay - day)
        return std::nullopt;
    const DayNumber target = day + days;
    const Date start = dayStart(day);
    if (date == start || std::isnan(date.sinceReference))
        return dayStart(target);
    const double exact = usableSince1970(date);
    const double whole = std::floor(exact);
    const std::int64_t wall = localWall(static_cast<std::int64_t>(whole));
    const std::int64_t timeOfDay = wall - floorDivide(wall, secondsPerDay) * secondsPerDay;
    return fromSeconds(instantOfWall(target * secondsPerDay + timeOfDay), exact - whole);
}

int weekday(DayNumber day)
{
    // 1970-01-01 was a Thursday.
    return static_cast<int>(((day + 4) % 7 + 7) % 7) + 1;
}

int firstWeekday()
{
    // Looking the locale's week data up costs far more than the calls that need it, so each
    // thread keeps the answer for the last default locale it saw.
    thread_local std::string cachedLocale;
    thread_local int cachedFirstWeekday = UCAL_SUNDAY;
    const icu::Locale& locale = icu::Locale::getDefault();
    if (cachedLocale.empty() || cachedLocale != locale.getName()) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Calendar> calendar(
            icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(), locale, status));
        int first = UCAL_SUNDAY;
        if (U_SUCCESS(status) && calendar) {
            const UCalendarDaysOfWeek day = calendar->getFirstDayOfWeek(status);
            if (U_SUCCESS(status) && day >= UCAL_SUNDAY && day <= UCAL_SATURDAY)
                first = day;
        }
        cachedLocale = locale.getName();
        cachedFirstWeekday = first;
    }
    return cachedFirstWeekday;
}

std::optional<DayNumber> startOfWeek(DayNumber day)
{
    const DayNumber start = day - (weekday(day) - firstWeekday() + 7) % 7;
    if (start < firstDay)
        return std::nullopt;
    return start;
}

std::string shortWeekdayName(DayNumber day)
{
    const icu::Locale& locale = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status))
        return {};
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString("EEE", -1, US_INV), status);
    icu::SimpleDateFormat format(pattern, locale, status);
    if (U_FAILURE(status))
        return {};
    // The weekday of a civil day does not depend on the zone: format its UTC noon in UTC.
    format.setTimeZone(*icu::TimeZone::getGMT());
    icu::UnicodeString out;
    format.format((static_cast<double>(std::clamp(day, firstDay, lastDay)) * secondsPerDay + 43200) * 1000.0, out);
    std::string text;
    out.toUTF8String(text);
    return text;
}

} // namespace tarnwick::analytics::DashboardCalendar

#pragma once

// Calendar arithmetic of the dashboard: Gregorian days in the process's local time zone (the C
// library's, as TarnwickFormat::dayKey uses), numbered as days since 1970-01-01 and kept within
// the years 0001...9999 like the day keys. Weeks start on the first weekday of ICU's default
// locale. Safe to call from any thread.
#include "platform/clock/Date.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::analytics::DashboardCalendar {

using DayNumber = std::int64_t;

inline constexpr DayNumber firstDay = -719162; // 0001-01-01
inline constexpr DayNumber lastDay = 2932896;  // 9999-12-31

// The local day that contains the date; a NaN date counts as the first day.
DayNumber dayNumber(platform::Date date);
// The day a "yyyy-MM-dd" key names; none for exactly the texts TarnwickFormat::dayDate rejects.
std::optional<DayNumber> dayNumber(std::string_view key);
// "yyyy-MM-dd"; the day is clamped to the supported years.
std::string dayKey(DayNumber day);

// The first instant of the local day: its midnight, or on a day whose midnight a clock change
// skips, the first instant that exists. Equal to TarnwickFormat::dayDate of the day's key.
platform::Date dayStart(DayNumber day);
platform::Date startOfDay(platform::Date date);

// The date moved by whole calendar days, keeping its local time of day (a day's first instant
// stays its day's first instant; a time that the clocks skip moves forward by the skipped span,
// a repeated time takes its first occurrence). None beyond the supported years.
std::optional<platform::Date> addingDays(platform::Date date, std::int64_t days);

// 1 for Sunday through 7 for Saturday, as ICU numbers weekdays.
int weekday(DayNumber day);
// The weekday that begins a week in ICU's default locale (1 for Sunday, 2 for Monday, ...).
int firstWeekday();
// The first day of the week that contains `day`; none before the first supported day.
std::optional<DayNumber> startOfWeek(DayNumber day);
// The short weekday name in ICU's default locale, as a date formatter with the template "EEE"
// writes it ("Tue" in English).
std::string shortWeekdayName(DayNumber day);

} // namespace tarnwick::analytics::DashboardCalendar

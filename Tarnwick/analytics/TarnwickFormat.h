#pragma once

// The shared text formats: day keys for local calendar days and the display texts for money,
// token counts, percentages, sizes, dates and model names. Stateless free functions, safe to call
// from any thread; the dates and times follow the process's local time zone and ICU's default
// locale, while money, token and percentage texts are the same in every locale.
#include "platform/clock/Date.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::analytics::TarnwickFormat {

// "yyyy-MM-dd" of the date's local Gregorian day. Fixed width, so text order is date order.
// Years are kept within 0001...9999; a NaN date counts as the earliest of them.
std::string dayKey(platform::Date date);

// The first instant of the local day named by a "yyyy-MM-dd" key; none unless the text is exactly
// that form and names a real date. On a day whose midnight is skipped by a clock change this is
// the first instant that exists.
std::optional<platform::Date> dayDate(std::string_view key);

// "$12.5", "$1,235"; compact: "$10.0K", "$1000K", "$1.5M", "$12M". The minus sign follows the "$".
std::string money(double amount, bool compact = false);

// "999", "1.0K", "9.99M", "10.0M", "1.00B".
std::string tokens(std::uint64_t count);

// The fraction as a percentage: "42.4%", or "42%" when digits is 0.
std::string percentage(double fraction, int digits = 1);

// A file size in KB or MB (1 KB = 1000 bytes) in the default locale: "Zero KB", "6 KB", "5.5 MB".
std::string bytes(std::uint64_t count);

// The localised interval between two dates, e.g. "Mar 3 – 14, 2026" in English.
std::string dateRange(platform::Date start, platform::Date end);

// The date formatted with an ICU date pattern such as "MMM d", in the default locale.
std::string withPattern(platform::Date date, std::string_view pattern);

// The date written from a template (an ICU skeleton such as "EEEMMMd"): the fields it names, in the
// order and punctuation of the default locale ("Mon, Jan 5" in English).
std::string withTemplate(platform::Date date, std::string_view skeleton);

// A whole number in the default locale's format, digits grouped ("12,345" in English).
std::string integer(std::int64_t value);

// A readable name for a model identifier: "claude-3-5-haiku-latest" gives "Claude 3 5 Haiku".
std::string modelDisplayName(std::string_view model);

// When a limit window refills, seen at now: "refills continuously", "any moment", a time, a
// weekday and time with the days left, or a month and day.
std::string resetPhrase(std::optional<platform::Date> reset, platform::Date now);

// "62% left" for a used percentage of 37.5; not clamped. A used percentage that is not a finite
// number gives "— left".
std::string leftText(double fromUsed);

// How old a reading is at now: "just now", "5 min ago", "47 hr ago", "2 days ago".
std::string agePhrase(platform::Date reading, platform::Date now);

} // namespace tarnwick::analytics::TarnwickFormat

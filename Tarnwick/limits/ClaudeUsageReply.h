#pragma once

// Reading the Claude usage endpoint's reply: every top-level member whose value is an object with
// a numeric "utilization" is one rate-limit window, titled by its key.
#include "limits/UsageWindow.h"
#include "platform/clock/Date.h"

#include <optional>
#include <simdjson.h>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::limits {

// The windows of a usage reply, highest used percentage first (members with equal percentages
// keep the reply's order). Members that are not windows are skipped.
std::vector<UsageWindow> claudeUsageWindows(simdjson::dom::object reply);

// "five_hour" → "Session", "seven_day" → "All models · week", "seven_day_sonnet" → "Sonnet · week",
// other "seven_day_x_y" → "X Y · week", other "five_hour_x" → "X · session", anything else in
// capitalised words ("extra_credits" → "Extra Credits").
std::string claudeWindowTitle(std::string_view key);

// A "resets_at" value: a positive number of seconds since 1970 (milliseconds when above 1e10), or
// an internet date-time text; nothing for any other value.
std::optional<platform::Date> claudeResetTime(simdjson::dom::element value);

// "2025-03-01T09:15:02Z", "2025-03-01T09:15:02.123+01:00": a full date, "T", a full time with or
// without fractional seconds, then "Z" or an offset with a colon.
std::optional<platform::Date> parseInternetDateTime(std::string_view text);

// Every "_" becomes a space; each run of characters between spaces starts upper case and goes on
// lower case (ASCII letters; other characters stay as they are).
std::string capitalizedWords(std::string_view text);

} // namespace tarnwick::limits

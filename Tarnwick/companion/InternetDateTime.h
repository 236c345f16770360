#pragma once

// RFC 3339 internet date-times in UTC with whole seconds, "2024-05-01T09:30:00Z": the date form
// of the companion document.
#include "platform/clock/Date.h"

#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::companion {

// The fraction of a second is dropped (the second the moment falls in). Nothing for a date that
// is not finite or whose year lies outside 0000...9999.
std::optional<std::string> formatInternetDateTime(platform::Date date);

// Reads exactly the form written above.
std::optional<platform::Date> parseInternetDateTime(std::string_view text);

} // namespace tarnwick::companion

#pragma once

// The two date texts the deals engine and the notification manager put into their messages.
// Start-up code passes the shared text formats; the live-limits library stays free of them.
#include "platform/clock/Date.h"

#include <functional>
#include <optional>
#include <string>

namespace tarnwick::limits {

struct DateTexts
{
    // "yyyy-MM-dd" of the date's local day.
    std::function<std::string(platform::Date)> dayKey;
    // When a window with this reset time refills, seen at the second date.
    std::function<std::string(std::optional<platform::Date>, platform::Date)> resetPhrase;
};

} // namespace tarnwick::limits

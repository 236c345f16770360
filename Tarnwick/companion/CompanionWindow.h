#pragma once

// One rate-limit window of a provider as the companion document carries it.
#include "platform/clock/Date.h"

#include <optional>
#include <string>

namespace tarnwick::companion {

struct CompanionWindow
{
    std::string title;
    double remainingPercent = 0;            // 0...100
    std::optional<platform::Date> resetsAt; // absent when the provider gives no reset time
    bool isLimiter = false;                 // the provider's binding window

    bool operator==(const CompanionWindow&) const = default;
};

} // namespace tarnwick::companion

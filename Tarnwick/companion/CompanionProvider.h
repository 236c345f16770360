#pragma once

// One provider's reading in the companion document.
#include "companion/CompanionWindow.h"
#include "platform/clock/Date.h"

#include <optional>
#include <string>
#include <vector>

namespace tarnwick::companion {

struct CompanionProvider
{
    std::string id;
    std::string name;
    std::string plan;
    std::string colorHex; // six hexadecimal digits without "#"
    std::optional<double> remainingPercent;
    std::string scopeLabel; // "this session", "this week" or "right now"
    bool isLive = false;
    bool isStale = false;
    platform::Date updatedAt;
    std::vector<CompanionWindow> windows; // in the reading's order

    bool operator==(const CompanionProvider&) const = default;
};

} // namespace tarnwick::companion

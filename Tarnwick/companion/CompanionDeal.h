#pragma once

// One detected deal in the companion document.
#include "platform/clock/Date.h"

#include <string>

namespace tarnwick::companion {

struct CompanionDeal
{
    std::string title;
    std::string detail;
    platform::Date detectedAt;

    bool operator==(const CompanionDeal&) const = default;
};

} // namespace tarnwick::companion

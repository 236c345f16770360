#pragma once

// The one document a paired companion app fetches: the live-limit picture, the week's worth and
// the newest deals. Built fresh for every request, encoded once, never stored (layout version 1).
#include "companion/CompanionDeal.h"
#include "companion/CompanionProvider.h"
#include "companion/CompanionWeek.h"
#include "platform/clock/Date.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::companion {

struct CompanionSnapshot
{
    std::int64_t version = 1;
    platform::Date generatedAt;
    std::string deviceName;
    std::string headline;
    // The three binding fields are all present or all absent (absent while no provider has a reading).
    std::optional<std::string> bindingProviderID;
    std::optional<double> bindingPercent;
    std::optional<std::string> bindingCaption;
    std::vector<CompanionProvider> providers; // providers with a reading, in the model's order
    std::optional<CompanionWeek> week;        // absent while no usage history report exists
    std::vector<CompanionDeal> deals;         // at most six, newest first

    bool operator==(const CompanionSnapshot&) const = default;
};

} // namespace tarnwick::companion

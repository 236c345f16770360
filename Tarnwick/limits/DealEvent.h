#pragma once

// One detected change in a provider's live limits, as the deals pane and notifications show it.
#include "limits/DealKind.h"
#include "limits/ProviderKind.h"
#include "platform/clock/Date.h"

#include <optional>
#include <string>

namespace tarnwick::limits {

struct DealEvent
{
    std::string id; // at most one event per id is kept
    DealKind kind = DealKind::reset;
    ProviderKind provider = ProviderKind::codex;
    std::string title;  // the notification title
    std::string detail; // one sentence; the notification body
    std::string source; // how it was detected
    platform::Date detectedAt;
    std::optional<platform::Date> expiresAt; // the window's new reset time

    bool operator==(const DealEvent&) const = default;
};

} // namespace tarnwick::limits

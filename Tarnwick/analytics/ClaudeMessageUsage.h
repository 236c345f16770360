#pragma once

// One distinct Claude assistant message with its priced usage, kept per log file in the
// analytics index until the report merges the files.
#include "analytics/CostBreakdown.h"
#include "analytics/PricingQuality.h"
#include "analytics/TokenCounters.h"

#include <string>

namespace tarnwick::analytics {

struct ClaudeMessageUsage
{
    std::string identifier; // also its key in ClaudeFileState::messages
    std::string timestamp;  // as found in the log, or the file's modification time as a UTC internet date-time
    std::string day;        // local "yyyy-MM-dd" computed when the line was read, never recomputed
    std::string model;      // as named in the message, or "Claude"
    TokenCounters counters;
    CostBreakdown costs; // at the rates of its day
    PricingQuality pricingQuality = PricingQuality::exact;
    std::string pricingReference; // the price row used
    bool isLongContext = false;
    bool isFast = false;
    bool isUSInference = false;

    bool operator==(const ClaudeMessageUsage&) const = default;
};

} // namespace tarnwick::analytics

#pragma once

// One distinct Claude assistant message with its priced usage, kept per log file in the
// analytics index until the report merges the files.
#include "analytics/CostBreakdown.h"
#include "analytics/PricingQuality.h"
#include "analytics/TokenCounters.h"

#include <string>
#include <string_view>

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

// The same message with its texts held elsewhere: what the report reads of an index entry that
// the scan leaves undecoded. Valid as long as the texts it views.
struct ClaudeMessageView
{
    std::string_view identifier;
    std::string_view timestamp;
    std::string_view day;
    std::string_view model;
    TokenCounters counters;
    CostBreakdown costs;
    PricingQuality pricingQuality = PricingQuality::exact;
    std::string_view pricingReference;
    bool isLongContext = false;
    bool isFast = false;
    bool isUSInference = false;

    static ClaudeMessageView of(const ClaudeMessageUsage& message)
    {
        return {message.identifier, message.timestamp,     message.day,           message.model,
                message.counters,   message.costs,         message.pricingQuality, message.pricingReference,
                message.isLongContext, message.isFast,     message.isUSInference};
    }
    ClaudeMessageUsage usage() const
    {
        return {std::string(identifier), std::string(timestamp), std::string(day), std::string(model),
                counters,                costs,                  pricingQuality,   std::string(pricingReference),
                isLongContext,           isFast,                 isUSInference};
    }
};

} // namespace tarnwick::analytics

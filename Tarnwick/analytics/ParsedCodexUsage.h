#pragma once

// One usage event read from a Codex token-count line, not yet folded into the analytics index.
#include "analytics/UsageRecord.h"

#include <string>

namespace tarnwick::analytics {

struct ParsedCodexUsage
{
    std::string signature; // the model, then the running and the last turn's five counts, joined by "|"
    UsageRecord record;    // one event: events 1, sessions 0
};

} // namespace tarnwick::analytics

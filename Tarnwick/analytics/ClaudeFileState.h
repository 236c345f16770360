#pragma once

// How far the history scan has read one Claude Code session log, with the distinct messages
// read from it so far; kept in the analytics index.
#include "analytics/ClaudeMessageUsage.h"

#include "analytics/LogIdentity.h"

#include <cstdint>
#include <optional>
#include <functional>
#include <map>
#include <string>

namespace tarnwick::analytics {

struct ClaudeFileState
{
    std::uint64_t offset = 0;    // just after the last complete line handed over: where reading resumes
    std::uint64_t fileSize = 0;  // bytes, when the file was last enumerated
    double modificationTime = 0; // seconds since 1970 then, fraction kept; 0 when unknown
    std::int64_t rawEvents = 0;  // assistant usage lines read from this file, duplicates included
    std::optional<LogIdentity> identity; // none in an index written before it was kept
    std::map<std::string, ClaudeMessageUsage, std::less<>> messages; // by message identifier

    bool operator==(const ClaudeFileState&) const = default;
};

} // namespace tarnwick::analytics

#pragma once

// How far the history scan has read one Codex session log, kept in the analytics index.
#include "analytics/LogIdentity.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::analytics {

struct CodexFileState
{
    // The model a file read from its start is priced under until its first turn-context line.
    static constexpr std::string_view defaultModel = "gpt-5.3-codex";

    std::uint64_t offset = 0;               // just after the last complete line handed over: where reading resumes
    std::uint64_t fileSize = 0;             // bytes, when the file was last enumerated
    double modificationTime = 0;            // seconds since 1970 then, fraction kept; 0 when unknown
    std::string currentModel{defaultModel}; // the model in effect after the last line read
    std::optional<LogIdentity> identity;    // none in an index written before it was kept

    bool operator==(const CodexFileState&) const = default;
};

} // namespace tarnwick::analytics

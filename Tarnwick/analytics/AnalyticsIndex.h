#pragma once

// What the history scan has learned from the session logs so far: per file how far it was read,
// the Codex daily records with the sets that remove duplicate events and count sessions, and per
// Claude file its distinct messages. Owned by the scan; saved as "analytics-index-v3.json".
#include "analytics/ClaudeFileState.h"
#include "analytics/CodexFileState.h"
#include "analytics/UsageRecord.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>

namespace tarnwick::analytics {

struct AnalyticsIndex
{
    static constexpr std::int64_t currentVersion = 505;
    static constexpr std::string_view fileName = "analytics-index-v3.json";

    // Hashes std::string and std::string_view alike, so sets can be probed without a copy.
    struct StringHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
    };
    using StringSet = std::unordered_set<std::string, StringHash, std::equal_to<>>;
    // Ordered maps: the file is written with sorted keys, and lookups take string views.
    template <class T> using Map = std::map<std::string, T, std::less<>>;

    std::int64_t version = currentVersion;
    Map<CodexFileState> codexFiles;   // by absolute log path
    Map<ClaudeFileState> claudeFiles; // by absolute log path
    StringSet codexSignatures;        // every distinct Codex usage event counted so far
    Map<UsageRecord> codexRecords;    // by UsageRecord::id()
    StringSet codexSessionKeys;       // path|day|model of every Codex file, day and model seen
    std::int64_t codexRawEvents = 0;  // Codex usage events read, duplicates included

    bool operator==(const AnalyticsIndex&) const = default;
};

} // namespace tarnwick::analytics

#pragma once

// Turns the lines of one Codex session log into priced usage events and folds them into the
// analytics index: turn-context lines set the model in effect, token-count lines are events,
// deduplicated across all files by their signature. The scan makes one handler per file read.
#include "analytics/AnalyticsIndex.h"
#include "analytics/CodexFileState.h"
#include "analytics/ParsedCodexUsage.h"
#include "analytics/UsageRecord.h"
#include "platform/clock/Date.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::analytics {

class CodexLineHandler
{
public:
    // A turn's input above this many tokens is priced as long context.
    static constexpr std::uint64_t longContextInputTokens = 272'000;

    // `state` is the file's reading state (its currentModel follows the file); `fallback`, the
    // file's modification time, dates lines without a readable timestamp. `state` and `path`
    // must outlive the handler.
    CodexLineHandler(CodexFileState& state, std::string_view path, platform::Date fallback);

    // Reads one line and, when it is a new usage event, folds it into `index`. Lines that are not
    // events, or lack what an event needs, change nothing.
    void handle(std::string_view line, AnalyticsIndex& index);

    // The two halves of handle(), for a caller that reads lines apart from folding them: parse
    // updates the model in effect and returns the line's event, if any.
    std::optional<ParsedCodexUsage> parse(std::string_view line);
    // Counts the event, and unless its signature was seen before adds it to the day's record,
    // counting a session the first time this file has the day and model. An event whose tokens
    // would push the record past the 64-bit range is left out entirely.
    static void fold(AnalyticsIndex& index, std::string_view path, const ParsedCodexUsage& usage);

private:
    bool parseInto(std::string_view line, ParsedCodexUsage& usage);
    static void fold(AnalyticsIndex& index, std::string_view path, std::string_view signature,
                     const UsageRecord& record, std::string& scratch);

    CodexFileState& m_state;
    std::string_view m_path;
    platform::Date m_fallback;
    // Reused from line to line, so that a line allocates nothing until its event is new.
    ParsedCodexUsage m_usage;
    std::string m_scratch;
};

} // namespace tarnwick::analytics

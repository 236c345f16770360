#pragma once

// Turns the lines of one Claude Code session log into priced assistant messages kept in the
// file's state, one per message identifier: a message written several times as it streams is
// kept at its largest usage. The scan makes one handler per file read.
#include "analytics/ClaudeFileState.h"
#include "analytics/ClaudeMessageUsage.h"
#include "platform/clock/Date.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tarnwick::analytics {

class ClaudeLineHandler
{
public:
    // A prompt above this many tokens is priced as long context.
    static constexpr std::uint64_t longContextPromptTokens = 200'000;
    static constexpr std::string_view defaultModel = "Claude";

    // `state` receives the file's messages; `fallback`, the file's modification time, dates lines
    // without a timestamp; `path` makes identifiers for lines without one. Both references must
    // outlive the handler.
    ClaudeLineHandler(ClaudeFileState& state, std::string_view path, platform::Date fallback);

    // Reads one line; an assistant line with non-zero usage is counted and kept unless the state
    // already holds a larger (or equal and later) version of its message. Other lines, and lines
    // whose token sum would pass 2^64 - 1, change nothing.
    void handle(std::string_view line);

    // Whether `candidate` replaces `stored`, a message with the same identifier: more tokens, or
    // as many with a later timestamp text.
    static bool supersedes(const ClaudeMessageUsage& candidate, const ClaudeMessageUsage& stored);

private:
    const std::string& fallbackTimestamp();

    ClaudeFileState& m_state;
    std::string_view m_path;
    platform::Date m_fallback;
    std::string m_fallbackTimestamp; // written on first need
    // Reused from line to line: a line allocates only when its message is kept.
    ClaudeMessageUsage m_message;
    std::string m_scratch;
};

} // namespace tarnwick::analytics

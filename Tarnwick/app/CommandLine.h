#pragma once

// The command-line modes: each does one job, prints one JSON document (pretty, keys sorted,
// then a line end) and ends the process with its exit status.
#include "platform/json/JsonWriter.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::app {

struct CommandLineIO
{
    std::FILE* out = stdout;
    std::FILE* err = stderr;
};

// The modes in precedence order: when the flags of several are given, the first one runs.
enum class CommandLineMode
{
    selfTest,        // "--self-test"
    checkLiveLimits, // "--check-live-limits"
    diagnoseClaude,  // "--diagnose-claude"
    verifyReport,    // "--verify-report"
    scanAnalytics,   // "--scan-analytics" or "--rebuild-analytics"
};

// The mode that `arguments` (the program path first) select; none when the interactive
// application should start.
std::optional<CommandLineMode> selectedCommandLineMode(const std::vector<std::string>& arguments);

// Runs the selected mode and returns its exit status; none when no mode applies. Links every
// mode: the executable itself runs only the history modes (HistoryModes.h).
std::optional<int> runCommandLineMode(const std::vector<std::string>& arguments, CommandLineIO io = {});

bool hasFlag(const std::vector<std::string>& arguments, std::string_view flag);

// Writes the document and "\n"; writes nothing when it cannot be serialised.
void printDocument(const platform::json::JsonValue& document, std::FILE* out);

} // namespace tarnwick::app

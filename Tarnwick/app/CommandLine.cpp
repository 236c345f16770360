#include "app/CommandLine.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tarnwick::app {
namespace {

// In precedence order: the first mode with a flag present wins.
constexpr std::array<std::pair<std::string_view, CommandLineMode>, 6> modeFlags{{
    {"--self-test", CommandLineMode::selfTest},
    {"--check-live-limits", CommandLineMode::checkLiveLimits},
    {"--diagnose-claude", CommandLineMode::diagnoseClaude},
    {"--verify-report", CommandLineMode::verifyReport},
    {"--scan-analytics", CommandLineMode::scanAnalytics},
    {"--rebuild-analytics", CommandLineMode::scanAnalytics},
}};

} // namespace

bool hasFlag(const std::vector<std::string>& arguments, std::string_view flag)
{
    return std::find(arguments.begin(), arguments.end(), flag) != arguments.end();
}

void printDocument(const platform::json::JsonValue& document, std::FILE* out)
{
    const auto text = platform::json::serialize(document, {.pretty = true, .sortKeys = true});
    if (!text)
        return;
    std::fwrite(text->data(), 1, text->size(), out);
    std::fputc('\n', out);
    std::fflush(out);
}

std::optional<CommandLineMode> selectedCommandLineMode(const std::vector<std::string>& arguments)
{
    for (const auto& [flag, mode] : modeFlags) {
        if (hasFlag(arguments, flag))
            return mode;
    }
    return std::nullopt;
}

} // namespace tarnwick::app

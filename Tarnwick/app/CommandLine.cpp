#include "app/CommandLine.h"

#include "app/ClaudeDiagnosisMode.h"
#include "app/HistoryModes.h"
#include "app/LiveLimitsModes.h"

#include <algorithm>
#include <functional>

namespace tarnwick::app {
namespace {

struct Mode
{
    std::vector<std::string_view> flags; // any one of them selects the mode
    std::function<int(const std::vector<std::string>&, CommandLineIO)> run;
};

// In precedence order: the first mode with a flag present wins.
const std::vector<Mode>& modes()
{
    static const std::vector<Mode> table{
        {{"--self-test"}, runSelfTest},
        {{"--check-live-limits"}, runCheckLiveLimits},
        {{"--diagnose-claude"}, runDiagnoseClaude},
        {{"--verify-report"}, runVerifyReport},
        {{"--scan-analytics", "--rebuild-analytics"}, runScanAnalytics},
    };
    return table;
}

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

std::optional<int> runCommandLineMode(const std::vector<std::string>& arguments, CommandLineIO io)
{
    for (const auto& mode : modes()) {
        const bool selected =
            std::any_of(mode.flags.begin(), mode.flags.end(), [&](auto flag) { return hasFlag(arguments, flag); });
        if (selected)
            return mode.run(arguments, io);
    }
    return std::nullopt;
}

} // namespace tarnwick::app

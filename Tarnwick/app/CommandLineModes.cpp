// The dispatch over every command-line mode; kept apart from CommandLine.cpp so that the
// executable, which runs only the history modes, does not link the others.
#include "app/ClaudeDiagnosisMode.h"
#include "app/CommandLine.h"
#include "app/HistoryModes.h"
#include "app/LiveLimitsModes.h"

namespace tarnwick::app {

std::optional<int> runCommandLineMode(const std::vector<std::string>& arguments, CommandLineIO io)
{
    const auto mode = selectedCommandLineMode(arguments);
    if (!mode)
        return std::nullopt;
    switch (*mode) {
    case CommandLineMode::selfTest:
        return runSelfTest(arguments, io);
    case CommandLineMode::checkLiveLimits:
        return runCheckLiveLimits(arguments, io);
    case CommandLineMode::diagnoseClaude:
        return runDiagnoseClaude(arguments, io);
    case CommandLineMode::verifyReport:
    case CommandLineMode::scanAnalytics:
        return runHistoryMode(arguments, io);
    }
    return std::nullopt;
}

} // namespace tarnwick::app

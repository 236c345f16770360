#pragma once

// The command-line modes over the local usage history: "--verify-report" checks the saved
// report, "--scan-analytics" runs one scan and "--rebuild-analytics" one scan from scratch.
#include "app/CommandLine.h"
#include "platform/clock/Clock.h"
#include "platform/files/Paths.h"

#include <optional>
#include <string>
#include <vector>

namespace tarnwick::app {

// Runs "--verify-report" or the scan when `arguments` select one of them (no mode of higher
// precedence is given) and returns its exit status; none otherwise. Needs nothing of the rest of
// the program: the executable runs it before it loads the rest.
std::optional<int> runHistoryMode(const std::vector<std::string>& arguments, CommandLineIO io = {});

// Prints the saved report's summary with "passed"; 0 when it reconciles, 1 when not, 2 (with
// the single issue "No cached analytics report") when there is no readable saved report.
int runVerifyReport(const std::vector<std::string>& arguments, CommandLineIO io);
int verifyReport(const platform::Paths& paths, CommandLineIO io);

// Scans, forced when "--rebuild-analytics" is among the arguments, writing progress lines to
// io.err; prints the new report's summary and returns 0, or writes the failure to io.err, prints
// nothing and returns 1.
int runScanAnalytics(const std::vector<std::string>& arguments, CommandLineIO io);
int scanAnalytics(const platform::Paths& paths, const platform::Clock& clock, bool forceRebuild, CommandLineIO io);

} // namespace tarnwick::app

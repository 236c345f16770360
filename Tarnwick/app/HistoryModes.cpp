#include "app/HistoryModes.h"

#include "analytics/AnalyticsStore.h"
#include "analytics/ReportSummary.h"

#include <cstdint>
#include <string_view>

namespace tarnwick::app {
namespace {

using analytics::AnalyticsProgress;
using analytics::AnalyticsStore;
using platform::json::JsonValue;

void write(std::FILE* stream, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

// "\r<phase>: <done>/<all> (<percent>%)", no line end: each line overwrites the last on a terminal.
void writeProgress(std::FILE* stream, const AnalyticsProgress& progress)
{
    const auto percent = static_cast<std::int64_t>(progress.fraction() * 100);
    std::string line = "\r";
    line.append(progress.phase)
        .append(": ")
        .append(std::to_string(progress.completedFiles))
        .append("/")
        .append(std::to_string(progress.totalFiles))
        .append(" (")
        .append(std::to_string(percent))
        .append("%)");
    write(stream, line);
}

} // namespace

std::optional<int> runHistoryMode(const std::vector<std::string>& arguments, CommandLineIO io)
{
    const auto mode = selectedCommandLineMode(arguments);
    if (mode == CommandLineMode::verifyReport)
        return runVerifyReport(arguments, io);
    if (mode == CommandLineMode::scanAnalytics)
        return runScanAnalytics(arguments, io);
    return std::nullopt;
}

int runVerifyReport(const std::vector<std::string>&, CommandLineIO io)
{
    return verifyReport(platform::Paths::fromEnvironment(), io);
}

int verifyReport(const platform::Paths& paths, CommandLineIO io)
{
    const platform::SystemClock clock;
    const auto report = AnalyticsStore(paths, clock).cachedReport();
    if (!report) {
        JsonValue document = JsonValue::object();
        document.set("issues", JsonValue(JsonValue::Array{"No cached analytics report"})).set("passed", false);
        printDocument(document, io.out);
        return 2;
    }
    const bool passed = report->reconciliationIssues().empty();
    JsonValue document = analytics::summary(*report);
    document.set("passed", passed);
    printDocument(document, io.out);
    return passed ? 0 : 1;
}

int runScanAnalytics(const std::vector<std::string>& arguments, CommandLineIO io)
{
    const platform::SystemClock clock;
    return scanAnalytics(platform::Paths::fromEnvironment(), clock, hasFlag(arguments, "--rebuild-analytics"), io);
}

int scanAnalytics(const platform::Paths& paths, const platform::Clock& clock, bool forceRebuild, CommandLineIO io)
{
    AnalyticsStore store(paths, clock);
    const auto summary =
        store.scanSummary(forceRebuild, [&](const AnalyticsProgress& progress) { writeProgress(io.err, progress); });
    if (!summary) {
        write(io.err, "\nAnalytics failed: " + summary.error().message + "\n");
        return 1;
    }
    write(io.err, "\n");
    if (!summary->empty())
        write(io.out, *summary + "\n");
    return 0;
}

} // namespace tarnwick::app

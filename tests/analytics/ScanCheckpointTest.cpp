#include "analytics/ScanCheckpoint.h"

#include "fakes/TempHome.h"

#include <gtest/gtest.h>

namespace tarnwick::analytics {
namespace {

using testing::TempHome;

TEST(ScanCheckpoint, writesAndReadsBackAnyPath)
{
    TempHome home;
    AnalyticsIndex index;
    index.codexFiles["/h/.codex/sessions/a b\nc.jsonl"] = {
        .offset = 10, .fileSize = 12, .modificationTime = 1.5e9 + 0.1};
    index.claudeFiles["/h/.claude/projects/zoë/x.jsonl"] = {.offset = 0, .fileSize = 0, .modificationTime = 0};
    const ScanCheckpoint::FileIdentity identity{1, 2, 3, -4, 5, 6, 999'999'999};
    AnalyticsReport report;
    report.codexFiles = 1;
    report.claudeFiles = 1;
    report.sourceBytes = 12;
    const auto checkpoint = ScanCheckpoint::of(index, identity, report, R"({"scannedAt":1})");
    EXPECT_NE(checkpoint.reportSummary.find("\n  \"codexFiles\": 1,\n"), std::string::npos) << checkpoint.reportSummary;
    const auto file = home.path() / "checkpoint";
    ASSERT_TRUE(checkpoint.write(file).ok());

    const auto read = ScanCheckpoint::read(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, checkpoint);
    EXPECT_EQ(read->codexFiles.at("/h/.codex/sessions/a b\nc.jsonl").modificationTime, 1.5e9 + 0.1);

    // Anything short of the whole file is no checkpoint.
    const std::string bytes = home.read("checkpoint");
    for (std::size_t length : {std::size_t{0}, bytes.size() / 2, bytes.size() - 1}) {
        SCOPED_TRACE(length);
        home.write("cut", bytes.substr(0, length));
        EXPECT_FALSE(ScanCheckpoint::read(home.path() / "cut"));
    }
    home.write("longer", bytes + "x");
    EXPECT_FALSE(ScanCheckpoint::read(home.path() / "longer"));
    EXPECT_FALSE(ScanCheckpoint::read(home.path() / "missing"));
}

TEST(ScanCheckpoint, theReportDigestIgnoresOnlyTheScanTime)
{
    const std::string report = R"({"codexFiles":1,"note":"n","scannedAt":797000000.25,"version":5})";
    const auto digest = ScanCheckpoint::digestOfReport(report);
    EXPECT_EQ(ScanCheckpoint::digestOfReport(R"({"codexFiles":1,"note":"n","scannedAt":-3,"version":5})"), digest);
    EXPECT_NE(ScanCheckpoint::digestOfReport(R"({"codexFiles":2,"note":"n","scannedAt":797000000.25,"version":5})"),
              digest);
    EXPECT_NE(ScanCheckpoint::digestOfReport(R"({"codexFiles":1,"note":"n","scannedAt":797000000.25,"version":4})"),
              digest);
}

} // namespace
} // namespace tarnwick::analytics

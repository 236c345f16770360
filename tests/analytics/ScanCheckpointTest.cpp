#include "analytics/ScanCheckpoint.h"

#include "fakes/TempHome.h"

#include <gtest/gtest.h>

namespace tarnwick::analytics {
namespace {

using testing::TempHome;

// An index of two Codex logs, one read up to a line still being written, and one Claude log,
// and the listing that finds them as the index has them.
struct Logs
{
    AnalyticsIndex index;
    std::vector<FileMetadata> codex;
    std::vector<FileMetadata> claude;

    Logs()
    {
        index.codexFiles["/h/.codex/sessions/a b\nc.jsonl"] = {
            .offset = 10, .fileSize = 12, .modificationTime = 1.5e9 + 0.1};
        index.codexFiles["/h/.codex/sessions/d.jsonl"] = {.offset = 7, .fileSize = 7, .modificationTime = 1.6e9};
        index.claudeFiles["/h/.claude/projects/zoë/x.jsonl"] = {.offset = 0, .fileSize = 0, .modificationTime = 0};
        codex = {{"/h/.codex/sessions/a b\nc.jsonl", 12, 1.5e9 + 0.1}, {"/h/.codex/sessions/d.jsonl", 7, 1.6e9}};
        claude = {{"/h/.claude/projects/zoë/x.jsonl", 0, 0}};
    }
};

ScanCheckpoint checkpointOf(const AnalyticsIndex& index)
{
    AnalyticsReport report;
    report.codexFiles = 2;
    report.claudeFiles = 1;
    report.sourceBytes = 19;
    const AnalyticsIndexLayout layout{.claudeFiles = {{16, 40, 900}, {901, 930, 1'000'000'000'000}},
                                      .codexFiles = 1'000'000'000'002};
    return ScanCheckpoint::of(index, {1, 2, 3, -4, 5, 6, 999'999'999}, layout, report, R"({"scannedAt":1})");
}

TEST(ScanCheckpoint, writesAndReadsBackAnyPath)
{
    TempHome home;
    const auto checkpoint = checkpointOf(Logs().index);
    EXPECT_EQ(checkpoint.partialLogs,
              (std::vector<ScanCheckpoint::PartialLog>{{"/h/.codex/sessions/a b\nc.jsonl", 10}}));
    EXPECT_NE(checkpoint.reportSummary.find("\n  \"codexFiles\": 2,\n"), std::string::npos) << checkpoint.reportSummary;
    const auto file = home.path() / "checkpoint";
    ASSERT_TRUE(checkpoint.write(file).ok());

    const auto read = ScanCheckpoint::read(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, checkpoint);

    // Anything short of the whole file is no checkpoint.
    const std::string bytes = home.read("checkpoint");
    for (std::size_t length : {std::size_t{0}, bytes.size() / 2, bytes.size() - 1}) {
        SCOPED_TRACE(length);
        home.write("cut", bytes.substr(0, length));
        EXPECT_FALSE(ScanCheckpoint::read(home.path() / "cut"));
    }
    home.write("longer", bytes + "x");
    EXPECT_FALSE(ScanCheckpoint::read(home.path() / "longer"));
    // Nor is one whose summary has another form (its header's last number).
    std::string otherForm = bytes;
    otherForm.insert(otherForm.find('\n'), "0");
    home.write("other-form", otherForm);
    EXPECT_FALSE(ScanCheckpoint::read(home.path() / "other-form"));
    EXPECT_FALSE(ScanCheckpoint::read(home.path() / "missing"));
}

TEST(ScanCheckpoint, theLogsDigestMatchesOnlyTheLogsAsIndexed)
{
    const Logs logs;
    const std::uint64_t indexed = checkpointOf(logs.index).logsDigest;
    EXPECT_EQ(ScanCheckpoint::digestOfLogs(logs.codex, logs.claude), indexed);

    const auto changed = [&](auto change) {
        Logs other;
        change(other.codex, other.claude);
        return ScanCheckpoint::digestOfLogs(other.codex, other.claude);
    };
    using Files = std::vector<FileMetadata>;
    EXPECT_NE(changed([](Files& codex, Files&) { codex[1].size = 8; }), indexed);
    EXPECT_NE(changed([](Files& codex, Files&) { codex[1].modificationTime += 1e-6; }), indexed);
    EXPECT_NE(changed([](Files& codex, Files&) { codex[1].path.back() = 'm'; }), indexed);
    EXPECT_NE(changed([](Files&, Files& claude) {
                  claude.push_back({"/h/.claude/projects/zoë/y.jsonl", 0, 0});
              }),
              indexed);
    EXPECT_NE(changed([](Files& codex, Files&) { codex.pop_back(); }), indexed);
    // The same log counted under the other tool.
    EXPECT_NE(changed([](Files& codex, Files& claude) {
                  claude.insert(claude.begin(), codex.back());
                  codex.pop_back();
              }),
              indexed);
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
    // A byte more or less at the end is seen, whatever the length.
    for (std::size_t length = 0; length < 20; ++length) {
        SCOPED_TRACE(length);
        const std::string text(length, 'a');
        EXPECT_NE(ScanCheckpoint::digestOfReport(text), ScanCheckpoint::digestOfReport(text + '\0'));
    }
}

} // namespace
} // namespace tarnwick::analytics

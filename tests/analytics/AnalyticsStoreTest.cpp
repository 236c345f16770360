#include "analytics/AnalyticsStore.h"

#include "analytics/AnalyticsIndexFile.h"
#include "analytics/AnalyticsReportFile.h"
#include "analytics/ReportSummary.h"
#include "analytics/ScanCheckpoint.h"
#include "fakes/TempHome.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tarnwick::analytics {
namespace {

namespace fs = std::filesystem;
using platform::Date;
using testing::TempHome;

class FixedClock final : public platform::Clock
{
public:
    Date now() const override { return Date::fromSince1970(1773316800.25); }
    std::chrono::steady_clock::time_point steadyNow() const override { return {}; }
};

// One Codex usage event; `input` keeps signatures apart.
std::string codexLine(std::uint64_t input, std::uint64_t output = 10, std::uint64_t total = 0)
{
    const auto n = [](std::uint64_t value) { return std::to_string(value); };
    return R"({"timestamp":"2026-03-10T15:00:00.000Z","type":"event_msg","payload":{"type":"token_count","info":)"
           R"({"total_token_usage":{"input_tokens":)" +
           n(input * 3) + R"(,"output_tokens":1,"total_tokens":1},"last_token_usage":{"input_tokens":)" + n(input) +
           R"(,"cached_input_tokens":0,"output_tokens":)" + n(output) + R"(,"total_tokens":)" +
           n(total != 0 ? total : input + output) + "}}}}\n";
}

std::string claudeLine(std::string_view id, std::uint64_t output, std::string_view day = "2026-03-10")
{
    return R"({"type":"assistant","message":{"model":"claude-opus-4-5","id":")" + std::string(id) +
           R"(","usage":{"input_tokens":5,"cache_read_input_tokens":100,"output_tokens":)" + std::to_string(output) +
           R"(}},"timestamp":")" + std::string(day) + "T15:00:00.000Z\"}\n";
}

struct FileTimes
{
    timespec access;
    timespec modification;
};

FileTimes timesOf(const fs::path& file)
{
    struct stat info = {};
    ::stat(file.c_str(), &info);
    return {info.st_atim, info.st_mtim};
}

void setTimes(const fs::path& file, const FileTimes& times)
{
    const timespec both[2] = {times.access, times.modification};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), both, 0), 0);
}

std::string readAll(const fs::path& file)
{
    std::string bytes;
    if (FILE* stream = std::fopen(file.c_str(), "rb")) {
        char buffer[4096];
        std::size_t count = 0;
        while ((count = std::fread(buffer, 1, sizeof buffer, stream)) > 0)
            bytes.append(buffer, count);
        std::fclose(stream);
    }
    return bytes;
}

void writeAll(const fs::path& file, std::string_view bytes)
{
    FILE* stream = std::fopen(file.c_str(), "wb");
    ASSERT_NE(stream, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fclose(stream);
}

void append(const fs::path& file, std::string_view bytes)
{
    FILE* stream = std::fopen(file.c_str(), "ab");
    ASSERT_NE(stream, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fclose(stream);
}

// Replaces a log's bytes behind the scan's back: same size, same modification time; only the
// status change time and the bytes tell.
void swapContent(const fs::path& file, std::string_view bytes)
{
    const FileTimes times = timesOf(file);
    ASSERT_EQ(fs::file_size(file), bytes.size());
    writeAll(file, bytes);
    setTimes(file, times);
}

class AnalyticsStoreTest : public ::testing::Test
{
protected:
    platform::Result<AnalyticsReport> scan(bool forceRebuild = false)
    {
        progress.clear();
        return store.scan(forceRebuild, [this](const AnalyticsProgress& p) { progress.push_back(p); });
    }

    AnalyticsReport scanned(bool forceRebuild = false)
    {
        auto report = scan(forceRebuild);
        EXPECT_TRUE(report.ok()) << (report.ok() ? "" : report.error().message);
        return report.ok() ? *report : AnalyticsReport{};
    }

    fs::path codex(const std::string& relative, std::string_view contents)
    {
        return home.write(fs::path(".codex/sessions") / relative, contents);
    }
    fs::path claude(const std::string& relative, std::string_view contents)
    {
        return home.write(fs::path(".claude/projects") / relative, contents);
    }

    fs::path support() const { return home.paths().supportDir; }
    AnalyticsIndex savedIndex() const { return readAnalyticsIndex(support() / AnalyticsIndex::fileName); }

    TempHome home;
    FixedClock clock;
    AnalyticsStore store{home.paths(), clock};
    std::vector<AnalyticsProgress> progress;
};

TEST_F(AnalyticsStoreTest, withoutLogsTheScanSavesAnEmptyReport)
{
    EXPECT_FALSE(store.cachedReport());
    const AnalyticsReport report = scanned();
    EXPECT_TRUE(report.records.empty());
    EXPECT_EQ(report.scannedAt, clock.now());
    EXPECT_EQ(progress, (std::vector<AnalyticsProgress>{{"Reconciling totals", 0, 0, 0, 0}}));
    EXPECT_EQ(store.cachedReport(), report);
    EXPECT_EQ(store.reportFileURL(), support() / "analytics-report-v3.json");
    EXPECT_TRUE(fs::is_regular_file(support() / "analytics-index-v3.json"));
    EXPECT_TRUE(fs::is_regular_file(support() / "analytics-scan.lock"));
    EXPECT_EQ(savedIndex(), AnalyticsIndex{});
}

TEST_F(AnalyticsStoreTest, anUncreatableSupportFolderFailsTheScan)
{
    home.write(".local/share", "a file where the folder should be");
    const auto report = scan();
    ASSERT_FALSE(report.ok());
    EXPECT_EQ(report.error().domain, "posix");
    EXPECT_TRUE(progress.empty());
}

TEST_F(AnalyticsStoreTest, progressComesEveryTwelveFilesAndAfterTheLast)
{
    std::uint64_t codexBytes = 0;
    std::uint64_t firstTwelve = 0;
    std::uint64_t firstTwentyFour = 0;
    for (int i = 1; i <= 25; ++i) {
        const std::string line = codexLine(1000 + i);
        codex("2026/03/" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "/r.jsonl", line);
        codexBytes += line.size();
        firstTwelve += i <= 12 ? line.size() : 0;
        firstTwentyFour += i <= 24 ? line.size() : 0;
    }
    std::uint64_t claudeBytes = 0;
    for (int i = 0; i < 10; ++i) {
        const std::string line = claudeLine("msg_" + std::to_string(i), 20);
        claude("p/s" + std::to_string(i) + ".jsonl", line);
        claudeBytes += line.size();
    }
    const std::uint64_t total = codexBytes + claudeBytes;

    const AnalyticsReport first = scanned();
    EXPECT_EQ(first.codexUniqueRequests, 25);
    EXPECT_EQ(first.claudeUniqueMessages, 10);
    EXPECT_EQ(first.sourceBytes, total);
    EXPECT_EQ(progress, (std::vector<AnalyticsProgress>{
                            {"Reading Codex history", 12, 35, firstTwelve, total},
                            {"Reading Codex history", 24, 35, firstTwentyFour, total},
                            {"Reading Claude history", 35, 35, total, total},
                            {"Reconciling totals", 35, 35, total, total},
                        }));

    // Nothing changed: every file counts as done from the start.
    EXPECT_EQ(scanned(), first);
    EXPECT_EQ(progress, (std::vector<AnalyticsProgress>{
                            {"Reading Codex history", 12, 35, total, total},
                            {"Reading Codex history", 24, 35, total, total},
                            {"Reading Claude history", 35, 35, total, total},
                            {"Reconciling totals", 35, 35, total, total},
                        }));
}

TEST_F(AnalyticsStoreTest, logsReadSideBySideCountInListOrder)
{
    // A repeated event is counted where it first occurs in path order, with that line's day.
    const auto eventOn = [](std::uint64_t input, std::string_view day) {
        std::string line = codexLine(input);
        line.replace(line.find("2026-03-10"), 10, day);
        return line;
    };
    for (int i = 0; i < 20; ++i) {
        std::string lines = std::string(20'000, '\n') + eventOn(100 + i, "2026-03-10");
        if (i == 15)
            lines += eventOn(105, "2026-03-11");
        if (i == 19)
            lines += eventOn(100, "2026-03-11");
        codex("2026/03/" + std::to_string(10 + i) + "/r.jsonl", lines);
    }
    const AnalyticsReport report = scanned();
    EXPECT_EQ(report.codexRawEvents, 22);
    EXPECT_EQ(report.codexUniqueRequests, 20);
    ASSERT_EQ(report.records.size(), 1u);
    EXPECT_EQ(report.records[0].day, "2026-03-10");
    EXPECT_EQ(report.records[0].sessions, 20);
    EXPECT_EQ(scanned(true), report);
}

TEST_F(AnalyticsStoreTest, byteProgressCountsOnlyWhatIsReadAgain)
{
    const std::string complete = claudeLine("msg_a", 10);
    const auto log = claude("p/a.jsonl", complete + R"({"type":"assistant")");
    const auto firstSize = fs::file_size(log);
    scanned();
    ASSERT_EQ(savedIndex().claudeFiles.begin()->second.offset, complete.size());

    append(log, R"(,"message":{"id":"msg_b","usage":{"output_tokens":5}}})"
                "\n");
    const auto size = fs::file_size(log);
    const AnalyticsReport report = scanned();
    EXPECT_EQ(report.claudeUniqueMessages, 2);
    EXPECT_EQ(progress, (std::vector<AnalyticsProgress>{
                            {"Reading Claude history", 1, 1, size - complete.size(), size},
                            {"Reconciling totals", 1, 1, size, size},
                        }));
    EXPECT_GT(size, firstSize);
}

TEST_F(AnalyticsStoreTest, aLastLineWithoutLineFeedIsReadOnceComplete)
{
    // CR line ends stay part of the line and do not stop the values from being read.
    const std::string first = codexLine(100);
    const std::string second = codexLine(200);
    const auto codexLog =
        codex("2026/03/10/r.jsonl", first.substr(0, first.size() - 1) + "\r\n" + second.substr(0, 40));
    const std::string message = claudeLine("msg_a", 10);
    const auto claudeLog = claude("p/a.jsonl", message.substr(0, message.size() - 1));

    AnalyticsReport report = scanned();
    EXPECT_EQ(report.codexUniqueRequests, 1);
    EXPECT_EQ(report.claudeUniqueMessages, 0);
    EXPECT_EQ(savedIndex().codexFiles.begin()->second.offset, first.size() + 1);

    append(codexLog, second.substr(40));
    append(claudeLog, "\n");
    report = scanned();
    EXPECT_EQ(report.codexUniqueRequests, 2);
    EXPECT_EQ(report.codexRawEvents, 2);
    EXPECT_EQ(report.claudeUniqueMessages, 1);
    EXPECT_EQ(report.totalTokens(), 110u + 210u + 115u);
}

TEST_F(AnalyticsStoreTest, logsRewrittenWithTheirSizeAndTimeKeptAreReadAgain)
{
    const auto codexLog = codex("2026/03/10/r.jsonl", codexLine(100));
    const auto claudeLog = claude("p/a.jsonl", claudeLine("msg_a", 10));
    scanned();
    swapContent(codexLog, codexLine(300));
    swapContent(claudeLog, claudeLine("msg_a", 30));

    const AnalyticsReport scan = scanned();
    EXPECT_EQ(scan.totalTokens(), 310u + 135u);
    const AnalyticsReport rebuilt = scanned(true);
    EXPECT_EQ(rebuilt, scan);
    // The rebuild's index is the one the next scan goes on from.
    EXPECT_EQ(scanned(), rebuilt);
}

TEST_F(AnalyticsStoreTest, aVanishedCodexLogMakesEveryLogBeReadAgain)
{
    const auto gone = codex("2026/03/10/a.jsonl", codexLine(100));
    codex("2026/03/10/b.jsonl", codexLine(200) + codexLine(100));
    const auto claudeLog = claude("p/a.jsonl", claudeLine("msg_a", 10));
    const AnalyticsReport first = scanned();
    EXPECT_EQ(first.codexRawEvents, 3);
    EXPECT_EQ(first.codexUniqueRequests, 2);

    swapContent(claudeLog, claudeLine("msg_a", 30));
    fs::remove(gone);
    const AnalyticsReport report = scanned();
    EXPECT_EQ(report.codexFiles, 1);
    EXPECT_EQ(report.codexRawEvents, 2);
    EXPECT_EQ(report.codexUniqueRequests, 2);
    EXPECT_EQ(report.claudeRawEvents, 1);
    EXPECT_EQ(report.totalTokens(), 110u + 210u + 135u);
    EXPECT_EQ(savedIndex().codexFiles.size(), 1u);
}

TEST_F(AnalyticsStoreTest, aVanishedClaudeLogDropsOnlyItsOwnMessages)
{
    codex("2026/03/10/a.jsonl", codexLine(100));
    const auto gone = claude("p/a.jsonl", claudeLine("msg_a", 10));
    claude("p/b.jsonl", claudeLine("msg_b", 20) + claudeLine("msg_a", 10));
    EXPECT_EQ(scanned().claudeRawEvents, 3);

    fs::remove(gone);
    const AnalyticsReport report = scanned();
    EXPECT_EQ(report.claudeFiles, 1);
    EXPECT_EQ(report.claudeRawEvents, 2);
    EXPECT_EQ(report.claudeUniqueMessages, 2);
    EXPECT_EQ(report.totalTokens(), 110u + 125u + 115u);
    EXPECT_EQ(report.codexRawEvents, 1);
}

TEST_F(AnalyticsStoreTest, aCutOrRewrittenClaudeLogIsReadAgainAlone)
{
    codex("2026/03/10/a.jsonl", codexLine(100));
    const auto log = claude("p/a.jsonl", claudeLine("msg_a", 10) + claudeLine("msg_b", 10));
    scanned();

    writeAll(log, claudeLine("msg_c", 10)); // shorter than what was read
    AnalyticsReport report = scanned();
    EXPECT_EQ(report.claudeRawEvents, 1);
    ASSERT_EQ(savedIndex().claudeFiles.begin()->second.messages.size(), 1u);
    EXPECT_EQ(savedIndex().claudeFiles.begin()->second.messages.begin()->first, "msg_c");

    // Same size, new modification time.
    const FileTimes times = timesOf(log);
    writeAll(log, claudeLine("msg_d", 10));
    setTimes(log, {times.access, {times.modification.tv_sec + 5, 0}});
    report = scanned();
    EXPECT_EQ(report.claudeRawEvents, 1);
    EXPECT_EQ(savedIndex().claudeFiles.begin()->second.messages.begin()->first, "msg_d");
    EXPECT_EQ(report.totalTokens(), 110u + 115u);
}

TEST_F(AnalyticsStoreTest, aRewrittenCodexLogRebuildsTheIndex)
{
    const auto log = codex("2026/03/10/a.jsonl", codexLine(100));
    scanned();
    const FileTimes times = timesOf(log);
    writeAll(log, codexLine(300));
    setTimes(log, {times.access, {times.modification.tv_sec + 5, 0}});
    const AnalyticsReport report = scanned();
    EXPECT_EQ(report.codexRawEvents, 1);
    EXPECT_EQ(report.totalTokens(), 310u);
}

TEST_F(AnalyticsStoreTest, aReportThatDoesNotReconcileSavesNothing)
{
    codex("2026/03/10/a.jsonl", codexLine(100));
    scanned();
    // No log line can make a record that breaks the checks, but an index edited by hand can.
    AnalyticsIndex edited = savedIndex();
    ASSERT_EQ(edited.codexRecords.size(), 1u);
    edited.codexRecords.begin()->second.tokens = 999; // not input + output
    ASSERT_TRUE(writeAnalyticsIndex(support() / AnalyticsIndex::fileName, edited).ok());
    const std::string index = readAll(support() / AnalyticsIndex::fileName);
    const std::string saved = readAll(store.reportFileURL());

    codex("2026/03/10/b.jsonl", codexLine(200));
    const auto report = scan();
    ASSERT_FALSE(report.ok());
    EXPECT_EQ(report.error(),
              (platform::Error{"com.quillmoor.tarnwick.analytics", 2, "token component reconciliation failed"}));
    EXPECT_EQ(progress.back().phase, "Reconciling totals");
    EXPECT_EQ(readAll(support() / AnalyticsIndex::fileName), index);
    EXPECT_EQ(readAll(store.reportFileURL()), saved);
    for (const auto& entry : fs::directory_iterator(support()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
}

TEST_F(AnalyticsStoreTest, anIndexThatCannotBeWrittenFailsTheScanAndLeavesNoTrace)
{
    claude("p/a.jsonl", claudeLine("msg_a", 10));
    fs::create_directories(support() / AnalyticsIndex::fileName / "in the way");
    const auto report = scan();
    ASSERT_FALSE(report.ok());
    EXPECT_EQ(report.error().domain, "posix");
    EXPECT_FALSE(fs::exists(store.reportFileURL()));
    for (const auto& entry : fs::directory_iterator(support()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
}

TEST_F(AnalyticsStoreTest, allReconciliationIssuesAreJoined)
{
    AnalyticsIndex index;
    index.codexRecords["2026-3-1|codex|Codex|gpt-5"] = UsageRecord{
        .day = "2026-3-1", .harness = "Codex", .model = "gpt-5", .input = 5, .output = 5, .tokens = 9, .events = 1};
    fs::create_directories(support());
    ASSERT_TRUE(writeAnalyticsIndex(support() / AnalyticsIndex::fileName, index).ok());

    const auto report = scan();
    ASSERT_FALSE(report.ok());
    EXPECT_EQ(report.error().message, "invalid day key; Codex request count reconciliation failed; "
                                      "token component reconciliation failed");
    EXPECT_FALSE(store.cachedReport());
}

TEST_F(AnalyticsStoreTest, aDamagedOrOutdatedIndexStartsAfresh)
{
    const auto log = claude("p/a.jsonl", claudeLine("msg_a", 10));
    scanned();
    const fs::path indexFile = support() / AnalyticsIndex::fileName;
    const std::string good = readAll(indexFile);
    std::string outdated = good;
    outdated.replace(outdated.find("\"version\":505"), 13, "\"version\":504");
    std::string incomplete = good;
    incomplete.replace(incomplete.find("\"codexRawEvents\":0,"), 19, "");

    struct Case
    {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"not JSON", "\x00\xff garbage"},
        {"truncated", good.substr(0, good.size() / 2)},
        {"other version", outdated},
        {"missing key", incomplete},
        {"empty", ""},
    };
    std::uint64_t output = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        output += 1;
        swapContent(log, claudeLine("msg_a", output));
        writeAll(indexFile, c.bytes);
        const AnalyticsReport report = scanned();
        EXPECT_EQ(report.totalTokens(), 105u + output);
        EXPECT_EQ(report.claudeRawEvents, 1);
    }
}

TEST_F(AnalyticsStoreTest, aDamagedReportReadsAsNone)
{
    claude("p/a.jsonl", claudeLine("msg_a", 10));
    const AnalyticsReport report = scanned();
    const std::string good = readAll(store.reportFileURL());
    std::string outdated = good;
    outdated.replace(outdated.find("\"version\":5"), 11, "\"version\":4");
    for (const std::string& bytes : {std::string("{}"), good.substr(0, 40), outdated}) {
        writeAll(store.reportFileURL(), bytes);
        EXPECT_FALSE(store.cachedReport());
    }
    EXPECT_EQ(scanned(), report);
    EXPECT_EQ(store.cachedReport(), report);
}

TEST_F(AnalyticsStoreTest, aLogThatVanishesOrShrinksDuringTheScanIsLeftOut)
{
    // Reading runs at most maxReadAhead logs ahead, so logs far down the list are still unread
    // when the twelfth is reported.
    std::vector<fs::path> logs;
    for (int i = 100; i < 400; ++i)
        logs.push_back(claude("p/s" + std::to_string(i) + ".jsonl", claudeLine("msg_" + std::to_string(i), 10)));
    ASSERT_LT(12 + AnalyticsStore::maxReadAhead, 289u);
    const auto result = store.scan(false, [&](const AnalyticsProgress& p) {
        progress.push_back(p);
        if (p.completedFiles == 12) {
            writeAll(logs[289], "");
            fs::remove(logs[299]);
        }
    });
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result->claudeFiles, 300);
    EXPECT_EQ(result->claudeUniqueMessages, 298);
    // Nothing after the last file: it could not be read.
    ASSERT_EQ(progress.size(), 25u);
    EXPECT_EQ(progress[23].completedFiles, 288);
    EXPECT_EQ(progress[24].phase, "Reconciling totals");
    const AnalyticsIndex index = savedIndex();
    EXPECT_EQ(index.claudeFiles.size(), 299u);
    EXPECT_FALSE(index.claudeFiles.contains(logs[299].native()));

    writeAll(logs[289], claudeLine("msg_new", 10));
    const AnalyticsReport next = scanned();
    EXPECT_EQ(next.claudeFiles, 299);
    EXPECT_EQ(next.claudeUniqueMessages, 299);
}

TEST_F(AnalyticsStoreTest, longLinesAndGarbageAreSurvived)
{
    std::string huge = R"({"type":"user","message":{"content":")" + std::string(10 << 20, 'x') + "\"}}\n";
    std::string cut = R"({"type":"assistant","message":{"id":"msg_cut","usage":{"input_tokens":1}},"pad":")" +
                      std::string(5 << 20, 'y') + "\"}\n";
    std::string garbage(4096, '\0');
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>(i * 7919 % 251);
    claude("p/a.jsonl", huge + cut + garbage + "\n" + claudeLine("msg_a", 10) + "\xff\xfe\n");
    codex("2026/03/10/a.jsonl", garbage + "\n" + codexLine(100));
    const AnalyticsReport report = scanned();
    EXPECT_EQ(report.claudeUniqueMessages, 2);
    EXPECT_EQ(report.codexUniqueRequests, 1);
    EXPECT_EQ(report.totalTokens(), 115u + 1u + 110u);
    EXPECT_TRUE(report.reconciliationIssues().empty());
}

TEST_F(AnalyticsStoreTest, enumerationKeepsVisibleRegularJsonlFilesInPathOrder)
{
    const fs::path root = home.path() / "logs";
    const auto write = [&](const std::string& relative, std::string_view contents) {
        return home.write(fs::path("logs") / relative, contents);
    };
    const auto b = write("b.jsonl", "bb");
    const auto nested = write("a/z/deep.jsonl", "");
    const auto inFolderNamedJsonl = write("x.jsonl/in.jsonl", "i");
    const auto a = write("a.jsonl", "a");
    write("upper.JSONL", "");
    write("plain.json", "");
    write("jsonl", "");
    write(".hidden.jsonl", "");
    write(".hidden/in.jsonl", "");
    write(std::string("bad-\xff.jsonl"), "");
    fs::create_symlink(a, root / "link.jsonl");
    fs::create_directory_symlink(root / "a", root / "linked");
    ASSERT_EQ(::mkfifo((root / "pipe.jsonl").c_str(), 0600), 0);
    setTimes(b, {{1, 0}, {1767225600, 250'000'000}});

    const auto listed = AnalyticsStore::enumerateJSONLFiles(root);
    ASSERT_TRUE(listed.ok()) << listed.error().message;
    const std::vector<FileMetadata>& files = *listed;
    std::vector<fs::path> paths;
    for (const auto& file : files)
        paths.push_back(file.path);
    EXPECT_EQ(paths, (std::vector<fs::path>{a, nested, b, inFolderNamedJsonl}));
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(files[2].size, 2u);
    EXPECT_EQ(files[2].modificationTime, 1767225600.25);
    EXPECT_TRUE(AnalyticsStore::enumerateJSONLFiles(home.path() / "missing")->empty());

    // Absurdly deep trees are searched only so far.
    std::string deep = "deep";
    for (int level = 1; level < 70; ++level)
        deep += "/d";
    write(deep + "/lost.jsonl", "");
    const auto found = write("deep/d/d/found.jsonl", "");
    const auto beside = write("deep/e/beside.jsonl", "");
    const auto deepListed = AnalyticsStore::enumerateJSONLFiles(root / "deep");
    ASSERT_TRUE(deepListed.ok());
    const std::vector<FileMetadata>& deepFiles = *deepListed;
    ASSERT_EQ(deepFiles.size(), 2u);
    EXPECT_EQ(deepFiles[0].path, found);
    EXPECT_EQ(deepFiles[1].path, beside);
}

TEST_F(AnalyticsStoreTest, aScanWithNothingChangedReturnsWhatTheFullScanWould)
{
    codex("2026/03/10/a.jsonl", codexLine(100) + codexLine(200));
    claude("p/a.jsonl", claudeLine("msg_a", 10) + R"({"type":"assistant")"); // a line still being written
    for (int i = 0; i < 13; ++i)
        claude("q/" + std::to_string(i) + ".jsonl", claudeLine("msg_" + std::to_string(i), 10 + i));
    scanned();
    const fs::path indexFile = support() / AnalyticsIndex::fileName;
    const auto written = ScanCheckpoint::FileIdentity::of(indexFile);

    const AnalyticsReport quick = scanned();
    const auto quickProgress = progress;
    EXPECT_EQ(ScanCheckpoint::FileIdentity::of(indexFile), written); // the index was not loaded and saved again

    fs::remove(support() / ScanCheckpoint::fileName);
    const AnalyticsReport full = scanned();
    EXPECT_NE(ScanCheckpoint::FileIdentity::of(indexFile), written);
    EXPECT_EQ(quick, full);
    EXPECT_EQ(quickProgress, progress);
    EXPECT_EQ(store.cachedReport(), full);
}

// Scans that find new lines (in a growing log, a new log, one rewritten, a message copied into
// another log) save the index and report that a rebuild of the same logs saves: the report byte
// for byte, the index as the same maps and sets.
TEST_F(AnalyticsStoreTest, scansOfNewLinesSaveWhatARebuildSaves)
{
    const fs::path growingCodex = codex("2026/03/10/a.jsonl", codexLine(100) + codexLine(200));
    codex("2026/03/11/b.jsonl", codexLine(300));
    const fs::path growing = claude("p/a.jsonl", claudeLine("msg_a", 10) + R"({"type":"assistant")");
    const fs::path rewritten = claude("p/r.jsonl", claudeLine("msg_r", 10));
    for (int i = 0; i < 13; ++i)
        claude("q/" + std::to_string(i) + ".jsonl", claudeLine("msg_" + std::to_string(i), 10 + i));
    scanned();

    const auto expectAsRebuilt = [&] {
        const AnalyticsReport report = scanned();
        const std::string reportBytes = readAll(store.reportFileURL());
        const AnalyticsIndex index = savedIndex();
        EXPECT_EQ(index.claudeFiles.size(), 16u);
        EXPECT_EQ(scanned(true), report);
        EXPECT_EQ(readAll(store.reportFileURL()), reportBytes);
        EXPECT_EQ(savedIndex(), index);
    };
    append(growing, R"(,"message":{"model":"claude-opus-4-5","id":"msg_b","usage":{"output_tokens":4}},)"
                    R"("timestamp":"2026-03-10T16:00:00.000Z"})"
                    "\n" +
                        claudeLine("msg_3", 99, "2026-03-11"));
    append(growingCodex, codexLine(400));
    claude("p/new.jsonl", claudeLine("msg_new", 5) + claudeLine("msg_5", 1));
    writeAll(rewritten, claudeLine("msg_s", 10));
    expectAsRebuilt();

    // Again from an index that a scan of new lines wrote.
    append(growing, claudeLine("msg_c", 8, "2026-03-12"));
    scanned();
    append(growing, claudeLine("msg_d", 8, "2026-03-12"));
    claude("p/new.jsonl", claudeLine("msg_new", 5) + claudeLine("msg_5", 1) + claudeLine("msg_e", 2));
    expectAsRebuilt();
}

TEST_F(AnalyticsStoreTest, theSummaryScanGivesTheSummaryOfTheReportItSaves)
{
    codex("2026/03/10/a.jsonl", codexLine(100));
    claude("p/a.jsonl", claudeLine("msg_a", 10));
    const auto rebuilt = store.scanSummary(true);
    ASSERT_TRUE(rebuilt.ok());
    EXPECT_EQ(*rebuilt, summaryText(*store.cachedReport()));

    // Nothing changed: the same text, and the report on disk stays as the full scan left it.
    const std::string report = readAll(store.reportFileURL());
    const auto quick = store.scanSummary(false);
    ASSERT_TRUE(quick.ok());
    EXPECT_EQ(*quick, *rebuilt);
    EXPECT_EQ(readAll(store.reportFileURL()), report); // the clock stands still here

    claude("p/b.jsonl", claudeLine("msg_b", 20));
    const auto changed = store.scanSummary(false);
    ASSERT_TRUE(changed.ok());
    EXPECT_NE(*changed, *rebuilt);
    EXPECT_EQ(*changed, summaryText(*store.cachedReport()));
    EXPECT_EQ(store.scanSummary(false).value(), *changed);
}

TEST_F(AnalyticsStoreTest, aScanWithNothingChangedWritesNothing)
{
    class SettableClock final : public platform::Clock
    {
    public:
        Date now() const override { return date; }
        std::chrono::steady_clock::time_point steadyNow() const override { return {}; }
        Date date;
    } later;
    codex("2026/03/10/a.jsonl", codexLine(100));
    claude("p/a.jsonl", claudeLine("msg_a", 10));
    AnalyticsStore laterStore(home.paths(), later);

    later.date = Date::fromSince1970(1773316800.25);
    const auto full = laterStore.scan(false);
    ASSERT_TRUE(full.ok());
    // Every file of the support folder, as the full scan left it.
    const auto files = [&] {
        std::map<std::string, std::optional<ScanCheckpoint::FileIdentity>> identities;
        for (const auto& entry : fs::directory_iterator(support()))
            identities[entry.path().filename().string()] = ScanCheckpoint::FileIdentity::of(entry.path());
        return identities;
    };
    const auto written = files();
    const std::string report = readAll(laterStore.reportFileURL());
    for (const double seconds : {1773403200.123456789, 1773489600.0}) {
        SCOPED_TRACE(seconds);
        later.date = Date::fromSince1970(seconds);
        const auto quick = laterStore.scan(false);
        ASSERT_TRUE(quick.ok());
        AnalyticsReport expected = *full;
        expected.scannedAt = later.date;
        EXPECT_EQ(*quick, expected); // dated now, in memory only
        EXPECT_EQ(files(), written);  // no file made, replaced or touched
        EXPECT_EQ(readAll(laterStore.reportFileURL()), report);
    }
}

TEST_F(AnalyticsStoreTest, aScanWithNothingChangedStillSeesEveryChange)
{
    const std::string tail = R"({"type":"assistant","message":{"id":"msg_b","usage":{"output_tokens":5}}} )";
    const auto log = claude("p/a.jsonl", claudeLine("msg_a", 10) + tail);
    const auto other = claude("p/b.jsonl", claudeLine("msg_c", 10));
    ASSERT_EQ(scanned().claudeUniqueMessages, 2);

    // The line being written ends: same size and time, but now there is a line to read.
    std::string completed = readAll(log);
    completed.back() = '\n';
    swapContent(log, completed);
    EXPECT_EQ(scanned().claudeUniqueMessages, 3);

    // A saved report edited by hand is made again from the index.
    const AnalyticsReport report = scanned();
    std::string edited = readAll(store.reportFileURL());
    edited.replace(edited.find("\"note\":\"Local"), 13, "\"note\":\"LOCAL");
    writeAll(store.reportFileURL(), edited);
    EXPECT_EQ(scanned(), report);
    EXPECT_EQ(store.cachedReport()->note, AnalyticsReport::standardNote);

    // A damaged checkpoint only costs the shortcut.
    writeAll(support() / ScanCheckpoint::fileName, "tarnwick-scan-checkpoint 2 505 5\nindex 1 2");
    EXPECT_EQ(scanned(), report);
    fs::remove(other);
    EXPECT_EQ(scanned().claudeUniqueMessages, 2);
}

std::atomic<int> interruptions{0};

void countInterruption(int)
{
    ++interruptions;
}

// Whether thread `tid` of this process is blocked in flock(2), waiting up to a minute for it.
bool waitsInFlock(pid_t tid)
{
    const std::string file = "/proc/self/task/" + std::to_string(tid) + "/syscall";
    const std::string flockCall = std::to_string(SYS_flock) + " ";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1); // only against a hang
    while (std::chrono::steady_clock::now() < deadline) {
        if (readAll(file).starts_with(flockCall))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

TEST_F(AnalyticsStoreTest, aScanWaitsForTheLockThroughInterruptions)
{
    claude("p/a.jsonl", claudeLine("msg_a", 10));
    fs::create_directories(support());
    int release[2];
    int held[2];
    ASSERT_EQ(::pipe(release), 0);
    ASSERT_EQ(::pipe(held), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const int fd = ::open((support() / "analytics-scan.lock").c_str(), O_RDWR | O_CREAT, 0600);
        char byte = 'h';
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(held[1], &byte, 1) != 1 || ::read(release[0], &byte, 1) != 1)
            ::_exit(1);
        ::_exit(0); // closing the descriptor releases the lock
    }
    char byte = 0;
    ASSERT_EQ(::read(held[0], &byte, 1), 1);

    struct sigaction action = {};
    action.sa_handler = countInterruption;
    ASSERT_EQ(::sigaction(SIGUSR1, &action, nullptr), 0); // no SA_RESTART: flock fails with EINTR
    const pid_t scanThread = ::gettid();
    bool waitedAgain = true;
    std::thread interrupter([&] {
        for (int i = 1; i <= 2; ++i) {
            waitedAgain = waitedAgain && waitsInFlock(scanThread);
            ::tgkill(::getpid(), scanThread, SIGUSR1);
            while (interruptions < i)
                std::this_thread::yield();
        }
        waitedAgain = waitedAgain && waitsInFlock(scanThread);
        (void)::write(release[1], &byte, 1);
    });
    const auto report = scan();
    interrupter.join();
    ::signal(SIGUSR1, SIG_DFL);

    EXPECT_TRUE(waitedAgain);
    EXPECT_EQ(interruptions, 2);
    ASSERT_TRUE(report.ok());
    EXPECT_EQ(report->claudeUniqueMessages, 1);
    EXPECT_EQ(progress.front(), (AnalyticsProgress{"Waiting for another Tarnwick scan", 0, 0, 0, 0}));
    int status = 0;
    ::waitpid(holder, &status, 0);
    EXPECT_EQ(status, 0);
    for (int fd : {release[0], release[1], held[0], held[1]})
        ::close(fd);
}

TEST(AnalyticsStore, requiresCodexRebuild)
{
    TempHome home;
    const fs::path log = home.write("l/a.jsonl", std::string(100, 'a'));
    const fs::path grown = home.write("l/grown.jsonl", std::string(150, 'a'));
    const fs::path rewritten = home.write("l/rewritten.jsonl", std::string(99, 'a') + "b");
    struct stat info = {};
    ASSERT_EQ(::stat(log.c_str(), &info), 0);
    const auto listed = [&](const fs::path& path, std::uint64_t size, double time) {
        return FileMetadata{path, size, time, info.st_dev, info.st_ino, 7};
    };
    const auto fingerprint = LogIdentity::fingerprintOf(log, 100);
    ASSERT_TRUE(fingerprint.ok());
    const LogIdentity identity{.device = info.st_dev, .inode = info.st_ino, .changeTime = 7, .fingerprint = *fingerprint};
    const CodexFileState stored{.offset = 100, .fileSize = 100, .modificationTime = 50.5, .identity = identity};
    const FileMetadata file = listed(log, 100, 50.5);
    struct Case
    {
        const char* name;
        CodexFileState stored;
        std::vector<FileMetadata> files;
        bool expected;
    };
    CodexFileState incomplete = stored;
    incomplete.offset = 90;
    incomplete.identity->fingerprint = *LogIdentity::fingerprintOf(log, 90);
    CodexFileState anonymous = stored;
    anonymous.identity.reset();
    const Case cases[] = {
        {"unchanged", stored, {file}, false},
        {"grown", stored, {listed(grown, 150, 60)}, false},
        {"last line incomplete", incomplete, {file}, false},
        {"new file beside it", stored, {file, {(home.path() / "l/b.jsonl").string(), 5, 1}}, false},
        {"status changed, bytes the same", stored, {FileMetadata{log, 100, 50.5, info.st_dev, info.st_ino, 8}}, false},
        {"vanished", stored, {{(home.path() / "l/b.jsonl").string(), 100, 50.5}}, true},
        {"shrunk below the offset", stored, {listed(log, 99, 50.5)}, true},
        {"rewritten in place", stored, {listed(log, 100, 51)}, true},
        {"rewritten with its time kept", stored, {FileMetadata{rewritten, 100, 50.5, info.st_dev, info.st_ino, 8}}, true},
        {"another file", stored, {FileMetadata{log, 100, 50.5, info.st_dev, info.st_ino + 1, 7}}, true},
        {"read before identities were kept", anonymous, {file}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnalyticsIndex index;
        // Every case stores its log under the path the first listed file has, as the index would.
        index.codexFiles[c.name == std::string_view("vanished") ? log.string() : c.files.front().path] = c.stored;
        const auto rebuild = AnalyticsStore::requiresCodexRebuild(index, c.files);
        ASSERT_TRUE(rebuild.ok()) << rebuild.error().message;
        EXPECT_EQ(*rebuild, c.expected);
    }
    EXPECT_FALSE(*AnalyticsStore::requiresCodexRebuild(AnalyticsIndex{}, std::vector<FileMetadata>{file}));
}

} // namespace
} // namespace tarnwick::analytics

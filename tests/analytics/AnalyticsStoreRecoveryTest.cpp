#include "analytics/AnalyticsIndexFile.h"
#include "analytics/AnalyticsReportFile.h"
#include "analytics/AnalyticsStore.h"
#include "analytics/ScanCheckpoint.h"
#include "fakes/TempHome.h"

#include <fcntl.h>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <string>

namespace tarnwick::analytics {
namespace {

using platform::Date;
using testing::TempHome;

class FixedClock final : public platform::Clock
{
public:
    Date now() const override { return Date::fromSince1970(1773316800.25); }
    std::chrono::steady_clock::time_point steadyNow() const override { return {}; }
};

// A Codex token-count line whose last-turn values are written as given (numbers, or anything else).
std::string codexLine(std::string_view input, std::string_view output, std::string_view total,
                      std::string_view runningInput = "1")
{
    return R"({"timestamp":"2026-03-10T15:00:00.000Z","type":"event_msg","payload":{"type":"token_count","info":)"
           R"({"total_token_usage":{"input_tokens":)" +
           std::string(runningInput) + R"(,"output_tokens":1,"total_tokens":1},"last_token_usage":{"input_tokens":)" +
           std::string(input) + R"(,"cached_input_tokens":0,"output_tokens":)" + std::string(output) +
           R"(,"total_tokens":)" + std::string(total) + "}}}}\n";
}

// A Claude assistant line with the usage values written as given.
std::string claudeLine(std::string_view id, std::string_view input, std::string_view output)
{
    return R"({"type":"assistant","message":{"model":"claude-opus-4-5","id":")" + std::string(id) +
           R"(","usage":{"input_tokens":)" + std::string(input) + R"(,"cache_read_input_tokens":100,"output_tokens":)" +
           std::string(output) + R"(}},"timestamp":"2026-03-10T15:00:00.000Z"})" + "\n";
}

std::string readAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

constexpr std::string_view maxUnsigned = "18446744073709551615";
constexpr std::string_view maxSigned = "9223372036854775807";

// Each case is one hostile line among ordinary ones of the same day and model, so that any sum
// it takes part in is really formed.
struct HostileLog
{
    std::string_view name;
    std::string codex;  // Codex log, or empty
    std::string claude; // Claude log, or empty
    std::uint64_t expectedCodexTokens = 0;
};

std::vector<HostileLog> hostileLogs()
{
    const std::string ordinaryCodex = codexLine("100", "10", "110", "7");
    const std::string ordinaryClaude = claudeLine("msg_ordinary", "5", "20");
    return {
        {"codex total one more than its parts", codexLine("1000", "50", "1051") + ordinaryCodex, "", 1160},
        {"codex total far below its parts", codexLine("1000", "50", "3") + ordinaryCodex, "", 1160},
        // The later line would carry the record past the range: it is the one left out.
        {"codex maximum input", codexLine(maxUnsigned, "0", maxUnsigned) + ordinaryCodex, "",
         18446744073709551615u},
        {"codex parts past the range", codexLine(maxUnsigned, "1", "5") + ordinaryCodex, "", 110},
        {"codex signed maxima", codexLine(maxSigned, maxSigned, "1") + ordinaryCodex + codexLine(maxSigned, "9", "1", "9"),
         "", 18446744073709551614u},
        {"codex negative", codexLine("-5", "10", "5") + ordinaryCodex, "", 120},
        {"codex fractional", codexLine("10.5", "2.5", "13") + ordinaryCodex, "", 122},
        {"codex numbers as strings", codexLine(R"("1000")", R"("50")", R"("1050")") + ordinaryCodex, "", 110},
        {"claude signed maxima", "", claudeLine("msg_big", maxSigned, maxSigned) + ordinaryClaude, 0},
        {"claude maximum input", "", ordinaryClaude + claudeLine("msg_big", maxUnsigned, "0"), 0},
        {"claude two large messages", "",
         claudeLine("msg_a", "9000000000000000000", "1") + claudeLine("msg_b", "9000000000000000000", "1") +
             claudeLine("msg_c", "9000000000000000000", "1") + ordinaryClaude,
         0},
        {"claude negative, fractional and string", "",
         claudeLine("msg_n", "-5", "7") + claudeLine("msg_f", "1.5", "2.5") + claudeLine("msg_s", R"("5")", R"("7")") +
             ordinaryClaude,
         0},
    };
}

TEST(AnalyticsStoreRecovery, noLineKeepsTheReportFromSavingAndVerifying)
{
    const FixedClock clock;
    for (const HostileLog& log : hostileLogs()) {
        SCOPED_TRACE(log.name);
        const TempHome home;
        if (!log.codex.empty())
            home.write(".codex/sessions/2026/03/10/rollout.jsonl", log.codex);
        if (!log.claude.empty())
            home.write(".claude/projects/p/session.jsonl", log.claude);
        AnalyticsStore store(home.paths(), clock);

        for (const bool rebuild : {false, true, false}) {
            const auto report = store.scan(rebuild);
            ASSERT_TRUE(report.ok()) << report.error().message;
            EXPECT_TRUE(report->reconciliationIssues().empty());
            const auto saved = store.cachedReport();
            ASSERT_TRUE(saved.has_value());
            EXPECT_EQ(*saved, *report);
            EXPECT_TRUE(saved->reconciliationIssues().empty());
            ASSERT_FALSE(report->records.empty());
            if (log.expectedCodexTokens != 0) {
                EXPECT_EQ(report->totalTokens(), log.expectedCodexTokens);
            }
        }
    }
}

TEST(AnalyticsStoreRecovery, whatAKilledScanLeftInTheSupportFolderIsRemoved)
{
    const FixedClock clock;
    const TempHome home;
    home.write(".claude/projects/p/session.jsonl", claudeLine("msg_a", "5", "20"));
    AnalyticsStore store(home.paths(), clock);
    ASSERT_TRUE(store.scan(false).ok());
    const std::filesystem::path support = home.paths().supportDir;
    const std::vector<std::string> leftovers{
        "..analytics-index-v3.json.staged.tarnwick-Ab3dE9", ".analytics-index-v3.json.staged",
        ".analytics-index-v3.json.tarnwick-x1Y2z3",         ".analytics-report-v3.json.tarnwick-QQ12ab",
        ".analytics-scan-checkpoint.tarnwick-000aaa",
    };
    // Look-alikes the scan did not make: the user's backups, unmarked or misshapen names.
    const std::vector<std::string> kept{
        "..analytics-index-v3.json.staged.tarnwick-toolong", ".analytics-index-v3.json.staged.tarnwick-Ab3dE9",
        "analytics-index-v3.json.tarnwick-x1Y2z3", ".settings.json.tarnwick-Ab3dE9",
        ".analytics-report-v3.json.tarnwick-Q-12ab", ".analytics-report-v3.json.backup",
        ".analytics-index-v3.json.x1Y2z3",
    };
    for (const auto& name : leftovers)
        home.write(support / name, std::string(100, 'x'));
    for (const auto& name : kept)
        home.write(support / name, "y");
    // Nor a link of a leftover's name, nor a file of another user.
    std::vector<std::filesystem::path> keptPaths;
    const auto link = support / ".analytics-report-v3.json.tarnwick-L1nk00";
    std::filesystem::create_symlink(support / kept.front(), link);
    keptPaths.push_back(link);
    if (::geteuid() == 0) {
        const auto foreign = home.write(support / ".analytics-report-v3.json.tarnwick-n0b0dy", "y");
        ASSERT_EQ(::lchown(foreign.c_str(), 65534, 65534), 0);
        keptPaths.push_back(foreign);
    }

    // The no-change scan cleans up as well as the full one.
    for (const bool rebuild : {false, true}) {
        const auto report = store.scan(rebuild);
        ASSERT_TRUE(report.ok()) << report.error().message;
        EXPECT_EQ(report->claudeUniqueMessages, 1);
        for (const auto& name : leftovers)
            EXPECT_FALSE(std::filesystem::exists(support / name)) << name;
        for (const auto& name : kept)
            EXPECT_TRUE(std::filesystem::exists(support / name)) << name;
        for (const auto& path : keptPaths)
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path))) << path;
        for (const auto& name : leftovers)
            home.write(support / name, "z");
    }
}

// Rewrites `file` in one of the ways a log can change behind the scan's back.
enum class Rewrite
{
    longer,        // new bytes, more of them
    sameSizeAndTime, // new bytes of the same size, the modification time put back
    replaced,      // another file of the same size renamed into its place, the time put back
};

void rewrite(const std::filesystem::path& file, const std::string& bytes, Rewrite how)
{
    struct stat before = {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    const std::filesystem::path target = how == Rewrite::replaced ? std::filesystem::path(file.string() + ".new") : file;
    {
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    if (how == Rewrite::longer)
        return;
    ASSERT_EQ(std::filesystem::file_size(target), static_cast<std::uintmax_t>(before.st_size));
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, target.c_str(), times, 0), 0);
    if (how == Rewrite::replaced)
        std::filesystem::rename(target, file);
}

TEST(AnalyticsStoreRecovery, aLogRewrittenInPlaceIsReadAgainFromItsStart)
{
    const FixedClock clock;
    const std::string codexBefore = codexLine("1000", "10", "1010", "5") + codexLine("2000", "10", "2010", "6");
    const std::string claudeBefore = claudeLine("msg_a", "5", "10") + claudeLine("msg_b", "5", "10");
    const struct
    {
        std::string_view name;
        Rewrite how;
        std::string codex;
        std::string claude;
    } cases[] = {
        {"longer", Rewrite::longer,
         codexLine("3000", "10", "3010", "7") + codexLine("1000", "10", "1010", "5") +
             codexLine("4000", "10", "4010", "8"),
         claudeLine("msg_c", "5", "10") + claudeLine("msg_b", "5", "90") + claudeLine("msg_d", "5", "10")},
        {"same size and time", Rewrite::sameSizeAndTime,
         codexLine("3000", "10", "3010", "7") + codexLine("2000", "10", "2010", "6"),
         claudeLine("msg_a", "5", "30") + claudeLine("msg_c", "5", "10")},
        {"replaced by another file", Rewrite::replaced,
         codexLine("1000", "10", "1010", "5") + codexLine("4000", "10", "4010", "8"),
         claudeLine("msg_x", "5", "10") + claudeLine("msg_y", "5", "10")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempHome home;
        const auto codexLog = home.write(".codex/sessions/2026/03/10/rollout.jsonl", codexBefore);
        const auto claudeLog = home.write(".claude/projects/p/session.jsonl", claudeBefore);
        home.write(".claude/projects/p/other.jsonl", claudeLine("msg_o", "5", "10"));
        AnalyticsStore store(home.paths(), clock);
        ASSERT_TRUE(store.scan(false).ok());

        rewrite(codexLog, c.codex, c.how);
        rewrite(claudeLog, c.claude, c.how);
        const auto scanned = store.scan(false);
        ASSERT_TRUE(scanned.ok()) << scanned.error().message;
        const auto rebuilt = store.scan(true);
        ASSERT_TRUE(rebuilt.ok());
        EXPECT_EQ(*scanned, *rebuilt);
        EXPECT_EQ(scanned->totalTokens(), rebuilt->totalTokens());
        // And the next scan, which finds nothing changed, agrees too.
        EXPECT_EQ(*store.scan(false), *rebuilt);
    }
}

TEST(AnalyticsStoreRecovery, anIndexWrittenBeforeLogIdentitiesReadsItsLogsAgainOnce)
{
    const FixedClock clock;
    const TempHome home;
    home.write(".codex/sessions/2026/03/10/rollout.jsonl", codexLine("1000", "10", "1010"));
    const auto claudeLog = home.write(".claude/projects/p/session.jsonl", claudeLine("msg_a", "5", "10"));
    AnalyticsStore store(home.paths(), clock);
    const auto first = store.scan(false);
    ASSERT_TRUE(first.ok());

    // The index as the earlier program wrote it, and a log rewritten the way it could not see.
    const std::filesystem::path indexFile = home.paths().supportDir / AnalyticsIndex::fileName;
    AnalyticsIndex index = readAnalyticsIndex(indexFile);
    ASSERT_EQ(index.claudeFiles.size(), 1u);
    for (auto& [path, state] : index.codexFiles)
        state.identity.reset();
    for (auto& [path, state] : index.claudeFiles)
        state.identity.reset();
    const auto old = encodeAnalyticsIndex(index);
    ASSERT_TRUE(old.ok());
    EXPECT_EQ(old->find("identity"), std::string::npos);
    ASSERT_TRUE(writeAnalyticsIndex(indexFile, index).ok());
    EXPECT_EQ(readAnalyticsIndex(indexFile), index);
    rewrite(claudeLog, claudeLine("msg_a", "5", "70"), Rewrite::sameSizeAndTime);
    std::filesystem::remove(home.paths().supportDir / ScanCheckpoint::fileName);

    const auto scanned = store.scan(false);
    ASSERT_TRUE(scanned.ok());
    EXPECT_EQ(scanned->totalTokens(), 1010u + 175u);
    for (const auto& [path, state] : readAnalyticsIndex(indexFile).claudeFiles)
        EXPECT_TRUE(state.identity.has_value()) << path;
    EXPECT_EQ(*store.scan(true), *scanned);
}

TEST(AnalyticsStoreRecovery, runningOutOfDescriptorsFailsTheScanAndKeepsThePreviousReport)
{
    const FixedClock clock;
    const TempHome home;
    home.write(".codex/sessions/2026/03/10/rollout.jsonl", codexLine("1000", "10", "1010"));
    home.write(".claude/projects/p/session.jsonl", claudeLine("msg_a", "5", "10"));
    AnalyticsStore store(home.paths(), clock);
    ASSERT_TRUE(store.scan(false).ok());
    const std::filesystem::path support = home.paths().supportDir;
    const std::string report = readAll(support / AnalyticsReport::fileName);
    const std::string index = readAll(support / AnalyticsIndex::fileName);
    home.write(".claude/projects/p/later.jsonl", claudeLine("msg_b", "5", "10"));

    for (const bool rebuild : {false, true}) {
        SCOPED_TRACE(rebuild ? "rebuild" : "scan");
        // In a child process, left with a single free descriptor: the scan lock takes it.
        int message[2];
        ASSERT_EQ(::pipe2(message, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(message[0]);
            // Walks the folders once first: the sanitizers' checks of the types used there then
            // need no descriptors of their own.
            (void)AnalyticsStore::enumerateJSONLFiles(home.path() / ".claude/projects");
            const int firstFree = ::dup(0);
            ::close(firstFree);
            const rlimit limit{static_cast<rlim_t>(firstFree + 1), static_cast<rlim_t>(firstFree + 1)};
            ::setrlimit(RLIMIT_NOFILE, &limit);
            const auto scanned = store.scan(rebuild);
            const std::string text = scanned.ok() ? "ok" : scanned.error().message;
            (void)!::write(message[1], text.data(), text.size());
            ::_exit(scanned.ok() ? 0 : 1);
        }
        ::close(message[1]);
        std::string text;
        char buffer[512];
        for (ssize_t got = 0; (got = ::read(message[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(got));
        ::close(message[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        EXPECT_TRUE(text.starts_with("Could not open the folder " + home.path().string() + "/.")) << text;
        EXPECT_TRUE(text.ends_with(": Too many open files")) << text;
        EXPECT_EQ(readAll(support / AnalyticsReport::fileName), report);
        EXPECT_EQ(readAll(support / AnalyticsIndex::fileName), index);
    }
    // With descriptors to spare, the same scan goes through.
    const auto scanned = store.scan(false);
    ASSERT_TRUE(scanned.ok());
    EXPECT_EQ(scanned->claudeUniqueMessages, 2);
}

} // namespace
} // namespace tarnwick::analytics

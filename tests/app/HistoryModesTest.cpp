// The history modes "--verify-report", "--scan-analytics" and "--rebuild-analytics": in process
// for their exact output, and as the built executable on a small corpus of session logs for what
// scripts and a second process see.
#include "app/HistoryModes.h"

#include "analytics/AnalyticsReportFile.h"
#include "analytics/AnalyticsStore.h"
#include "analytics/PricingCatalog.h"
#include "analytics/ReportSummary.h"
#include "fakes/ProcessRun.h"
#include "fakes/TempHome.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <simdjson.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace tarnwick::app {
namespace {

namespace fs = std::filesystem;
using analytics::AnalyticsReport;
using analytics::AnalyticsStore;
using limits::ProviderKind;
using testing::TempHome;

class FixedClock final : public platform::Clock
{
public:
    platform::Date now() const override { return platform::Date::fromSince1970(1773316800); }
    std::chrono::steady_clock::time_point steadyNow() const override { return {}; }
};

struct Captured
{
    int status = -1;
    std::string out;
    std::string err;
};

std::string drain(std::FILE* stream)
{
    std::string text;
    std::rewind(stream);
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, stream)) > 0)
        text.append(buffer, count);
    std::fclose(stream);
    return text;
}

template <class Mode> Captured capture(Mode run)
{
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Captured captured;
    captured.status = run(CommandLineIO{out, err});
    captured.out = drain(out);
    captured.err = drain(err);
    return captured;
}

std::string readFile(const fs::path& file)
{
    std::FILE* stream = std::fopen(file.c_str(), "rb");
    return stream ? drain(stream) : std::string();
}

void appendFile(const fs::path& file, std::string_view bytes)
{
    std::FILE* stream = std::fopen(file.c_str(), "ab");
    ASSERT_NE(stream, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fclose(stream);
}

// A printed document, read back.
class Document
{
public:
    explicit Document(const std::string& text)
    {
        if (m_parser.parse(text).get_object().get(m_object) != simdjson::SUCCESS)
            ADD_FAILURE() << "not a JSON object: " << text;
    }
    std::int64_t integer(std::string_view key) { return get<std::int64_t>(m_object, key); }
    std::uint64_t tokens(std::string_view provider = {}) { return get<std::uint64_t>(object(provider), "tokens"); }
    double dollars(std::string_view provider = {}) { return get<double>(object(provider), "apiEquivalentUSD"); }
    bool passed() { return get<bool>(m_object, "passed"); }
    std::vector<std::string> texts(std::string_view key)
    {
        std::vector<std::string> out;
        simdjson::dom::array array;
        if (m_object[key].get_array().get(array) == simdjson::SUCCESS) {
            for (auto element : array)
                out.emplace_back(std::string_view(element.get_string().value_unsafe()));
        }
        return out;
    }

private:
    simdjson::dom::object object(std::string_view provider)
    {
        if (provider.empty())
            return m_object;
        simdjson::dom::object member;
        EXPECT_EQ(m_object["providers"][provider].get_object().get(member), simdjson::SUCCESS) << provider;
        return member;
    }
    template <class T> static T get(simdjson::dom::object object, std::string_view key)
    {
        T value{};
        EXPECT_EQ(object[key].get(value), simdjson::SUCCESS) << key;
        return value;
    }

    simdjson::dom::parser m_parser;
    simdjson::dom::object m_object;
};

// Session logs as the two tools write them: a Codex rollout with a model switch and a re-emitted
// count, a Claude session with a message streamed three times, and a sub-agent log that repeats
// one of its messages.
constexpr std::string_view codexLog = ".codex/sessions/2026/03/09/rollout-2026-03-09T14-00-00-a.jsonl";
constexpr std::string_view claudeLog = ".claude/projects/-home-dev-p/s1.jsonl";

std::string codexCount(std::uint64_t runningInput, std::uint64_t input, std::uint64_t cached, std::uint64_t output,
                       std::string_view time)
{
    const auto n = [](std::uint64_t value) { return std::to_string(value); };
    return R"({"timestamp":"2026-03-09T)" + std::string(time) +
           R"(.000Z","type":"event_msg","payload":{"type":"token_count","info":{"total_token_usage":{"input_tokens":)" +
           n(runningInput) + R"(,"cached_input_tokens":0,"output_tokens":1,"total_tokens":1},"last_token_usage":)" +
           R"({"input_tokens":)" + n(input) + R"(,"cached_input_tokens":)" + n(cached) + R"(,"output_tokens":)" +
           n(output) + R"(,"reasoning_output_tokens":3,"total_tokens":)" + n(input + output) +
           R"(},"model_context_window":272000}}})"
           "\n";
}

std::string claudeMessage(std::string_view id, std::string_view model, std::uint64_t output, std::string_view time,
                          std::string_view extraUsage = "")
{
    return R"({"parentUuid":"p","isSidechain":false,"type":"assistant","message":{"model":")" + std::string(model) +
           R"(","id":")" + std::string(id) +
           R"(","type":"message","role":"assistant","content":[{"type":"text","text":"ok"}],"usage":)" +
           R"({"input_tokens":4,"cache_creation_input_tokens":30,"cache_read_input_tokens":900,"output_tokens":)" +
           std::to_string(output) + std::string(extraUsage) + R"(}},"requestId":"req_)" + std::string(id) +
           R"(","uuid":"u","timestamp":"2026-03-09T)" + std::string(time) + ".000Z\"}\n";
}

void writeCorpus(const TempHome& home)
{
    home.write(codexLog,
               R"({"timestamp":"2026-03-09T14:00:00.000Z","type":"session_meta","payload":{"instructions":"be brief"}})"
               "\n"
               R"({"timestamp":"2026-03-09T14:00:01.000Z","type":"turn_context","payload":{"model":"gpt-5.4"}})"
               "\n" +
                   codexCount(1000, 1000, 200, 50, "14:00:02") + codexCount(1000, 1000, 200, 50, "14:00:03") +
                   R"({"timestamp":"2026-03-09T14:01:00.000Z","type":"turn_context","payload":{"model":"gpt-5.5"}})"
                   "\n" +
                   codexCount(3000, 2000, 0, 70, "14:01:02"));
    home.write(".codex/sessions/2026/03/10/rollout-2026-03-10T09-00-00-b.jsonl",
               codexCount(500, 500, 100, 20, "13:00:00"));
    home.write(claudeLog, R"({"type":"user","message":{"role":"user","content":"hello"},"uuid":"u0"})"
                          "\n" +
                              claudeMessage("msg_1", "claude-sonnet-4-5-20250929", 10, "14:00:00") +
                              claudeMessage("msg_1", "claude-sonnet-4-5-20250929", 40, "14:00:01") +
                              claudeMessage("msg_1", "claude-sonnet-4-5-20250929", 25, "14:00:02") +
                              claudeMessage("msg_2", "claude-opus-4-1", 5, "14:00:03", R"(,"speed":"fast")"));
    home.write(".claude/projects/-home-dev-p/s1/subagents/agent-s1.jsonl",
               claudeMessage("msg_1", "claude-sonnet-4-5-20250929", 40, "14:00:01") +
                   claudeMessage("msg_3", "claude-haiku-4-5-20251001", 7, "15:00:00"));
}

// The built executable with HOME pointing at `home` and the rest of the test's environment.
testing::ProcessRun::Running startTarnwick(const fs::path& home, const std::vector<std::string>& arguments)
{
    std::vector<std::string> environment{"HOME=" + home.string()};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text = *entry;
        if (!text.starts_with("HOME=") && !text.starts_with("XDG_DATA_HOME="))
            environment.emplace_back(text);
    }
    std::vector<std::string> argv{TARNWICK_EXECUTABLE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return testing::ProcessRun::Running(argv, environment);
}

testing::ProcessRun runTarnwick(const fs::path& home, const std::vector<std::string>& arguments)
{
    return startTarnwick(home, arguments).wait();
}

TEST(HistoryModes, theFirstModeByPrecedenceIsSelected)
{
    const struct
    {
        std::vector<std::string> arguments;
        std::optional<CommandLineMode> mode;
    } cases[] = {
        {{"tarnwick"}, std::nullopt},
        {{"tarnwick", "--dashboard"}, std::nullopt},
        {{"tarnwick", "--rebuild-analytics"}, CommandLineMode::scanAnalytics},
        {{"tarnwick", "--scan-analytics", "--verify-report"}, CommandLineMode::verifyReport},
        {{"tarnwick", "--verify-report", "--diagnose-claude"}, CommandLineMode::diagnoseClaude},
        {{"tarnwick", "--scan-analytics", "--check-live-limits"}, CommandLineMode::checkLiveLimits},
        {{"tarnwick", "--check-live-limits", "--self-test"}, CommandLineMode::selfTest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        EXPECT_EQ(selectedCommandLineMode(c.arguments), c.mode);
        // The executable runs a history mode itself only when it is the selected one.
        if (c.mode != CommandLineMode::verifyReport && c.mode != CommandLineMode::scanAnalytics) {
            EXPECT_EQ(runHistoryMode(c.arguments), std::nullopt);
        }
    }
}

TEST(HistoryModes, verifyWithoutASavedReportExitsTwo)
{
    TempHome home;
    const Captured run = capture([&](CommandLineIO io) { return verifyReport(home.paths(), io); });
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "{\n  \"issues\": [\n    \"No cached analytics report\"\n  ],\n  \"passed\": false\n}\n");
    EXPECT_EQ(run.err, "");
}

TEST(HistoryModes, verifyReportsTheIssuesOfASavedReport)
{
    TempHome home;
    AnalyticsReport report;
    report.records.push_back({.day = "2026-3-1", .harness = "Codex", .model = "gpt-5", .input = 1, .tokens = 1});
    report.codexUniqueRequests = 0;
    fs::create_directories(home.paths().supportDir);
    ASSERT_TRUE(analytics::writeAnalyticsReport(home.paths().supportDir / "analytics-report-v3.json", report).ok());

    const Captured run = capture([&](CommandLineIO io) { return verifyReport(home.paths(), io); });
    EXPECT_EQ(run.status, 1);
    Document document(run.out);
    EXPECT_FALSE(document.passed());
    EXPECT_EQ(document.texts("reconciliationIssues"), report.reconciliationIssues());
    EXPECT_EQ(document.integer("records"), 1);
}

TEST(HistoryModes, aScanWritesProgressToStandardErrorAndTheSummaryToStandardOutput)
{
    TempHome home;
    FixedClock clock;
    // Thirteen logs of 100 bytes: progress after the twelfth and the last.
    for (int i = 10; i < 23; ++i) {
        std::string line = claudeMessage("m" + std::to_string(i), "claude-opus-4-5", 10, "14:00:00");
        line.insert(line.size() - 2, std::string(400 - line.size(), ' '));
        ASSERT_EQ(line.size(), 400u);
        home.write(".claude/projects/p/" + std::to_string(i) + ".jsonl", line);
    }
    const Captured run = capture([&](CommandLineIO io) { return scanAnalytics(home.paths(), clock, false, io); });
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "\rReading Claude history: 12/13 (92%)\rReading Claude history: 13/13 (100%)"
                       "\rReconciling totals: 13/13 (100%)\n");
    const auto report = AnalyticsStore(home.paths(), clock).cachedReport();
    ASSERT_TRUE(report);
    auto expected = platform::json::serialize(analytics::summary(*report), {.pretty = true, .sortKeys = true});
    ASSERT_TRUE(expected.ok());
    EXPECT_EQ(run.out, *expected + "\n");
    EXPECT_EQ(run.out.find("\"passed\""), std::string::npos);

    // Without logs the only report is the reconciliation.
    TempHome empty;
    const Captured none = capture([&](CommandLineIO io) { return scanAnalytics(empty.paths(), clock, true, io); });
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.err, "\rReconciling totals: 0/0 (0%)\n");
}

TEST(HistoryModes, aFailedScanWritesTheReasonAndPrintsNothing)
{
    TempHome home;
    FixedClock clock;
    // A log folder that cannot be opened, for a reason other than its absence.
    fs::create_directories(home.path() / ".codex");
    fs::create_symlink("sessions", home.path() / ".codex/sessions");
    const Captured run = capture([&](CommandLineIO io) { return scanAnalytics(home.paths(), clock, false, io); });
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "\nAnalytics failed: Could not open the folder " + (home.path() / ".codex/sessions").string() +
                           ": Too many levels of symbolic links\n");
    EXPECT_FALSE(fs::exists(home.paths().supportDir / "analytics-report-v3.json"));
}

class HistoryModeDispatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const char* value = std::getenv("HOME"))
            m_savedHome = value;
        ::setenv("HOME", home.path().c_str(), 1);
        ::unsetenv("XDG_DATA_HOME");
    }
    void TearDown() override { ::setenv("HOME", m_savedHome.c_str(), 1); }

    std::uint64_t scanTokens(std::vector<std::string> flags)
    {
        flags.insert(flags.begin(), "tarnwick");
        const Captured run = capture([&](CommandLineIO io) { return runCommandLineMode(flags, io).value_or(-1); });
        EXPECT_EQ(run.status, 0) << run.err;
        return Document(run.out).tokens();
    }

    TempHome home;

private:
    std::string m_savedHome;
};

TEST_F(HistoryModeDispatch, verifyComesBeforeScanningAndOnlyRebuildForces)
{
    const auto log = home.write(codexLog, codexCount(10, 10, 0, 5, "10:00:00"));
    const Captured verify = capture([](CommandLineIO io) {
        return runCommandLineMode({"tarnwick", "--scan-analytics", "--verify-report"}, io).value_or(-1);
    });
    EXPECT_EQ(verify.status, 2);
    EXPECT_FALSE(fs::exists(home.paths().supportDir / "analytics-index-v3.json"));

    EXPECT_EQ(scanTokens({"--scan-analytics"}), 15u);
    // New bytes of the same size and time: the log is read again all the same.
    struct stat info = {};
    ::stat(log.c_str(), &info);
    home.write(codexLog, codexCount(10, 20, 0, 5, "10:00:00"));
    const timespec times[2] = {info.st_atim, info.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, log.c_str(), times, 0), 0);
    EXPECT_EQ(scanTokens({"--scan-analytics"}), 25u);
    EXPECT_EQ(scanTokens({"--scan-analytics", "--rebuild-analytics"}), 25u);

    home.write(codexLog, codexCount(10, 30, 0, 5, "10:00:00"));
    ASSERT_EQ(::utimensat(AT_FDCWD, log.c_str(), times, 0), 0);
    EXPECT_EQ(scanTokens({"--rebuild-analytics"}), 35u);
}

TEST(HistoryModesProcess, rebuildVerifyAppendAndScanAgree)
{
    TempHome home;
    writeCorpus(home);

    const auto rebuild = runTarnwick(home.path(), {"--rebuild-analytics"});
    ASSERT_EQ(rebuild.status, 0) << rebuild.err;
    EXPECT_TRUE(rebuild.err.ends_with("\rReconciling totals: 4/4 (100%)\n")) << rebuild.err;
    Document before(rebuild.out);
    EXPECT_TRUE(before.texts("reconciliationIssues").empty());
    EXPECT_EQ(before.integer("codexFiles"), 2);
    EXPECT_EQ(before.integer("claudeFiles"), 2);
    EXPECT_EQ(before.integer("codexRawEvents"), 4);
    EXPECT_EQ(before.integer("codexUniqueRequests"), 3);
    EXPECT_EQ(before.integer("claudeRawEvents"), 6);
    EXPECT_EQ(before.integer("claudeUniqueMessages"), 3);
    EXPECT_EQ(before.texts("proxyModels"), (std::vector<std::string>{"claude-opus-4-1", "gpt-5.5"}));
    EXPECT_EQ(before.tokens("codex"), 1050u + 2070u + 520u);
    EXPECT_EQ(before.tokens("claude"), 974u + 939u + 941u);

    const auto verify = runTarnwick(home.path(), {"--verify-report"});
    EXPECT_EQ(verify.status, 0);
    EXPECT_EQ(verify.err, "");
    Document verified(verify.out);
    EXPECT_TRUE(verified.passed());
    EXPECT_EQ(verified.tokens(), before.tokens());

    TempHome fresh;
    const auto none = runTarnwick(fresh.path(), {"--verify-report"});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(Document(none.out).texts("issues"), std::vector<std::string>{"No cached analytics report"});

    // One more usage line for each tool.
    appendFile(home.path() / codexLog, codexCount(5000, 3000, 1000, 100, "16:00:00"));
    appendFile(home.path() / claudeLog, claudeMessage("msg_4", "claude-sonnet-4-5-20250929", 60, "16:00:00"));
    const auto scan = runTarnwick(home.path(), {"--scan-analytics"});
    ASSERT_EQ(scan.status, 0) << scan.err;
    Document after(scan.out);
    EXPECT_EQ(after.tokens("codex"), before.tokens("codex") + 3100);
    EXPECT_EQ(after.tokens("claude"), before.tokens("claude") + 994);
    EXPECT_EQ(after.integer("codexRawEvents"), 5);
    EXPECT_EQ(after.integer("codexUniqueRequests"), 4);
    EXPECT_EQ(after.integer("claudeRawEvents"), 7);
    EXPECT_EQ(after.integer("claudeUniqueMessages"), 4);
    const auto codexCost =
        analytics::PricingCatalog::quote(ProviderKind::codex, "gpt-5.5", "2026-03-09", false, false, false)
            .cost({.input = 3000, .cached = 1000, .output = 100, .total = 3100});
    const auto claudeCost = analytics::PricingCatalog::quote(ProviderKind::claude, "claude-sonnet-4-5-20250929",
                                                             "2026-03-09", false, false, false)
                                .cost({.input = 4, .cached = 900, .cacheWrite5m = 30, .output = 60, .total = 994});
    const auto sum = [](const analytics::CostBreakdown& c) { return c.input + c.cached + c.cacheWrite + c.output; };
    EXPECT_NEAR(after.dollars("codex") - before.dollars("codex"), sum(codexCost), 1e-9);
    EXPECT_NEAR(after.dollars("claude") - before.dollars("claude"), sum(claudeCost), 1e-9);

    // A rebuild of the same logs agrees with the incremental scan.
    const auto again = runTarnwick(home.path(), {"--rebuild-analytics"});
    ASSERT_EQ(again.status, 0);
    Document rebuilt(again.out);
    for (const char* key :
         {"records", "codexFiles", "claudeFiles", "codexRawEvents", "codexUniqueRequests", "codexDuplicatesRemoved",
          "claudeRawEvents", "claudeUniqueMessages", "claudeDuplicatesRemoved"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(rebuilt.integer(key), after.integer(key));
    }
    for (const char* provider : {"", "codex", "claude"}) {
        SCOPED_TRACE(provider);
        EXPECT_EQ(rebuilt.tokens(provider), after.tokens(provider));
        EXPECT_NEAR(rebuilt.dollars(provider), after.dollars(provider), 1e-12);
    }
    EXPECT_EQ(rebuilt.texts("proxyModels"), after.texts("proxyModels"));
}

TEST(HistoryModesProcess, theHistoryModesLoadNoGuiNetworkKeychainOrUnicodeLibrary)
{
    // The dynamic loader lists what the executable itself needs, the way ldd asks it to. ICU is
    // loaded only once a scan has text to compare or lower-case.
    const auto loaded = testing::runProcess({TARNWICK_EXECUTABLE}, {"LD_TRACE_LOADED_OBJECTS=1"});
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    EXPECT_NE(loaded.out.find("libsimdjson"), std::string::npos) << loaded.out;
    for (const char* library :
         {"libQt6", "libcurl", "libsecret", "libglib", "libdbus", "libavahi", "libsqlite", "libicu"})
        EXPECT_EQ(loaded.out.find(library), std::string::npos) << library << " in\n" << loaded.out;
}

TEST(HistoryModesProcess, modelNamesAreOrderedAndPricedWithUnicodeRules)
{
    // The executable loads ICU only when a scan needs it: the order is the collator's
    // (case-insensitive, digit runs by value) and the Kelvin sign folds to "k".
    TempHome home;
    home.write(claudeLog, claudeMessage("msg_1", "claude-sonnet-4-10", 10, "14:00:00") +
                              claudeMessage("msg_2", "claude-sonnet-4-5", 10, "14:00:01") +
                              claudeMessage("msg_3", "CLAUDE-HAI\u212AU-4-5", 10, "14:00:02"));
    ASSERT_EQ(runTarnwick(home.path(), {"--rebuild-analytics"}).status, 0);

    const auto report = analytics::readAnalyticsReport(home.paths().supportDir / "analytics-report-v3.json");
    ASSERT_TRUE(report);
    std::vector<std::string> models;
    for (const auto& record : report->records)
        models.push_back(record.model);
    EXPECT_EQ(models, (std::vector<std::string>{"CLAUDE-HAI\u212AU-4-5", "claude-sonnet-4-5", "claude-sonnet-4-10"}));
    EXPECT_EQ(report->records.front().pricingReference, "Claude Haiku 4.5");
}

TEST(HistoryModesProcess, aSecondScanWaitsForTheFirstAndFindsItsWorkDone)
{
    TempHome home;
    writeCorpus(home);
    int ready[2];
    int go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const fs::path firstSummary = home.path() / "first.json";

    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        // The first scan holds the lock until the test lets it finish.
        FixedClock clock;
        AnalyticsStore store(home.paths(), clock);
        const auto report = store.scan(false, [&](const analytics::AnalyticsProgress& progress) {
            if (progress.phase != AnalyticsStore::reconcilingPhase)
                return;
            char byte = 'r';
            (void)::write(ready[1], &byte, 1);
            (void)::read(go[0], &byte, 1);
        });
        if (!report.ok())
            ::_exit(1);
        std::FILE* out = std::fopen(firstSummary.c_str(), "wb");
        printDocument(analytics::summary(*report), out);
        std::fclose(out);
        ::_exit(0);
    }
    // Whatever happens below, the first scan does not outlive the test.
    struct Reaper
    {
        pid_t pid;
        ~Reaper()
        {
            if (pid > 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
    } reaper{first};
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);

    auto second = startTarnwick(home.path(), {"--scan-analytics"});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2); // only against a hang
    while (second.err().find("Waiting for another Tarnwick scan") == std::string::npos && !second.hasEnded() &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(second.err(), "\rWaiting for another Tarnwick scan: 0/0 (0%)");
    ASSERT_EQ(::write(go[1], &byte, 1), 1);

    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    reaper.pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto run = second.wait();
    EXPECT_EQ(run.status, 0);
    // Everything was read by the first scan: the second starts with all bytes done.
    EXPECT_EQ(run.err, "\rWaiting for another Tarnwick scan: 0/0 (0%)\rReading Claude history: 4/4 (100%)"
                       "\rReconciling totals: 4/4 (100%)\n");
    EXPECT_EQ(run.out, readFile(firstSummary));
    for (int fd : {ready[0], ready[1], go[0], go[1]})
        ::close(fd);
}

} // namespace
} // namespace tarnwick::app

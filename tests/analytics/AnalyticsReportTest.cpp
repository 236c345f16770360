#include "analytics/AnalyticsReport.h"

#include <array>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace tarnwick::analytics {
namespace {

using limits::ProviderKind;
using Issues = std::vector<std::string>;

UsageRecord codexRecord(std::string day, std::string model, std::int64_t events)
{
    return UsageRecord{
        .day = std::move(day),
        .provider = ProviderKind::codex,
        .harness = "Codex",
        .model = std::move(model),
        .input = 100,
        .cached = 40,
        .output = 10,
        .tokens = 110,
        .costs = {0.5, 0.25, 0, 1},
        .events = events,
        .pricingReference = "GPT-5",
    };
}

UsageRecord claudeRecord(std::string day, std::string model, std::int64_t events)
{
    return UsageRecord{
        .day = std::move(day),
        .provider = ProviderKind::claude,
        .harness = "Claude Code",
        .model = std::move(model),
        .input = 1,
        .cached = 2,
        .cacheWrite5m = 3,
        .cacheWrite1h = 4,
        .output = 5,
        .tokens = 15,
        .costs = {0.125, 0.125, 0.5, 2},
        .events = events,
        .pricingReference = "Claude Opus 5",
    };
}

// Two Codex requests and three Claude messages, all counts consistent.
AnalyticsReport consistentReport()
{
    AnalyticsReport report;
    report.records = {claudeRecord("2026-03-01", "claude-opus-4-5", 3), codexRecord("2026-03-01", "gpt-5", 2)};
    report.earliestDay = report.latestDay = "2026-03-01";
    report.codexRawEvents = 5;
    report.codexUniqueRequests = 2;
    report.codexDuplicatesRemoved = 3;
    report.claudeRawEvents = 3;
    report.claudeUniqueMessages = 3;
    report.claudeDuplicatesRemoved = 0;
    return report;
}

UsageRecord& codexOf(AnalyticsReport& report)
{
    return report.records[1];
}

TEST(AnalyticsReport, consistentAndEmptyReportsHaveNoIssues)
{
    EXPECT_EQ(consistentReport().reconciliationIssues(), Issues{});
    EXPECT_EQ(AnalyticsReport{}.reconciliationIssues(), Issues{});
}

TEST(AnalyticsReport, eachCheckHasItsMessage)
{
    const double nan = std::nan("");
    const double infinity = std::numeric_limits<double>::infinity();
    const std::uint64_t uMax = std::numeric_limits<std::uint64_t>::max();
    const struct
    {
        const char* name;
        std::function<void(AnalyticsReport&)> edit;
        Issues issues;
    } cases[] = {
        {"shortDay", [](auto& r) { codexOf(r).day = "2026-8-1"; }, {"invalid day key"}},
        {"longDay", [](auto& r) { codexOf(r).day = "2026-08-011"; }, {"invalid day key"}},
        {"nonAsciiDayOfTenCharacters", [](auto& r) { codexOf(r).day = "2026-08-0\u00E9"; }, {}},
        {"negativeValue", [](auto& r) { codexOf(r).costs.output = -1.75 - 0.01; }, {"invalid API value"}},
        {"negativeZeroPasses",
         [](auto& r) {
             codexOf(r).costs = {-0.0, -0.0, -0.0, -0.0};
         },
         {}},
        {"notANumber", [nan](auto& r) { codexOf(r).costs.cached = nan; }, {"invalid API value"}},
        {"infinite", [infinity](auto& r) { codexOf(r).costs.input = infinity; }, {"invalid API value"}},
        {"zeroTotalWithCategories",
         [](auto& r) { codexOf(r).tokens = 0; },
         {"zero total with nonzero token categories", "token component reconciliation failed"}},
        // Components added one by one lose the 3 against 1e17; whole records do not.
        {"componentSumDrifts",
         [](auto& r) {
             r.records[0].costs = {3, 0, 0, 0};
             codexOf(r).costs = {1e17, -1e17, 0, 0};
         },
         {"cost component reconciliation failed"}},
        {"claudeDuplicates",
         [](auto& r) { r.claudeDuplicatesRemoved = 1; },
         {"Claude deduplication reconciliation failed"}},
        {"claudeMoreUniqueThanRaw",
         [](auto& r) {
             r.claudeRawEvents = 2; // max(0, 2 - 3) = 0
         },
         {}},
        {"codexDuplicates",
         [](auto& r) { r.codexDuplicatesRemoved = 2; },
         {"Codex deduplication reconciliation failed"}},
        {"codexRequests", [](auto& r) { codexOf(r).events = 3; }, {"Codex request count reconciliation failed"}},
        {"claudeMessages", [](auto& r) { r.records[0].events = 2; }, {"Claude message count reconciliation failed"}},
        {"codexTokensIncludeCached",
         [](auto& r) { codexOf(r).tokens = 150; },
         {"token component reconciliation failed"}},
        {"claudeTokensExcludeOne",
         [](auto& r) { r.records[0].tokens = 14; },
         {"token component reconciliation failed"}},
        {"componentsBeyond64Bits",
         [uMax](auto& r) {
             r.records[0] = claudeRecord("2026-03-01", "m", 3);
             r.records[0].input = uMax;
             r.records[0].output = 1;
             r.records[0].cached = r.records[0].cacheWrite5m = r.records[0].cacheWrite1h = 0;
             r.records[0].tokens = 0; // what a wrapping sum would give
         },
         {"zero total with nonzero token categories", "token component reconciliation failed"}},
        {"duplicatesBeyond64Bits",
         [](auto& r) {
             r.claudeRawEvents = std::numeric_limits<std::int64_t>::max();
             r.claudeUniqueMessages = -1;
             r.claudeDuplicatesRemoved = std::numeric_limits<std::int64_t>::min(); // the wrapped difference
             r.records[0].events = -1;
         },
         {"Claude deduplication reconciliation failed"}},
        {"allAtOnceInTableOrder",
         [](auto& r) {
             r.records.push_back(claudeRecord("bad", "m", 0));
             r.records.push_back(claudeRecord("bad", "n", 0));
             r.records.back().tokens = 0;
             r.records.back().costs.input = -10;
             r.records.front().costs = {2, 0, 0, 0};
             codexOf(r).costs = {1e17, -1e17, 0, 0};
             r.claudeDuplicatesRemoved = 9;
             r.codexDuplicatesRemoved = 9;
             r.codexUniqueRequests = 0;
             r.claudeUniqueMessages = 0;
         },
         {"invalid day key", "invalid API value", "zero total with nonzero token categories",
          "cost component reconciliation failed", "Claude deduplication reconciliation failed",
          "Codex deduplication reconciliation failed", "Codex request count reconciliation failed",
          "Claude message count reconciliation failed", "token component reconciliation failed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto report = consistentReport();
        c.edit(report);
        EXPECT_EQ(report.reconciliationIssues(), c.issues);
    }
}

TEST(AnalyticsReport, totalsAndProxyModels)
{
    AnalyticsReport report;
    auto proxy = [](UsageRecord record) {
        record.pricingQuality = PricingQuality::proxy;
        return record;
    };
    report.records = {proxy(codexRecord("2026-03-01", "gpt-5.5", 1)), claudeRecord("2026-03-01", "claude-x", 1),
                      proxy(claudeRecord("2026-03-02", "claude-opus-4-1", 1)),
                      proxy(codexRecord("2026-03-02", "gpt-5.5", 1))};
    EXPECT_EQ(report.proxyModels(), (std::vector<std::string>{"claude-opus-4-1", "gpt-5.5"}));
    EXPECT_EQ(report.totalTokens(), 250u);
    EXPECT_EQ(report.totalAPIEquivalent(), 1.75 + 2.75 + 2.75 + 1.75);
    EXPECT_EQ(AnalyticsReport{}.proxyModels(), std::vector<std::string>{});

    report.records[0].tokens = std::numeric_limits<std::uint64_t>::max() - 1;
    EXPECT_EQ(report.totalTokens(), std::numeric_limits<std::uint64_t>::max()); // saturates, never wraps
}

// makeReport

ClaudeMessageUsage message(std::string identifier, std::string day, std::string model, std::uint64_t output,
                           std::string timestamp = "2026-03-01T10:00:00Z")
{
    return ClaudeMessageUsage{
        .identifier = std::move(identifier),
        .timestamp = std::move(timestamp),
        .day = std::move(day),
        .model = std::move(model),
        .counters = {.input = 10,
                     .cached = 20,
                     .cacheWrite5m = 30,
                     .cacheWrite1h = 40,
                     .output = output,
                     .total = 100 + output},
        .costs = {0.5, 0.25, 0.125, static_cast<double>(output)},
        .pricingReference = "Claude Opus 5",
    };
}

void addMessage(AnalyticsIndex& index, const std::string& path, ClaudeMessageUsage usage)
{
    auto& state = index.claudeFiles[path];
    state.rawEvents += 1;
    state.messages[usage.identifier] = std::move(usage);
}

const platform::Date now = platform::Date::fromSinceReference(800'000'000.5);

AnalyticsReport made(const AnalyticsIndex& index)
{
    return makeReport(index, {}, {}, 0, now);
}

TEST(AnalyticsReportMaking, emptyIndexGivesEmptyConsistentReport)
{
    const std::vector<FileMetadata> codex(3), claude(2);
    const auto report = makeReport(AnalyticsIndex{}, codex, claude, 12345, now);
    AnalyticsReport expected;
    expected.scannedAt = now;
    expected.codexFiles = 3;
    expected.claudeFiles = 2;
    expected.sourceBytes = 12345;
    EXPECT_EQ(report, expected);
    EXPECT_EQ(report.note, "Local token history with current public retail API pricing. Proxies are disclosed; "
                           "this is not an invoice or provider infrastructure cost.");
    EXPECT_EQ(report.version, 5);
    EXPECT_EQ(report.reconciliationIssues(), Issues{});
}

TEST(AnalyticsReportMaking, keepsTheCopyWithMostTokensAcrossFiles)
{
    AnalyticsIndex index;
    // Token sums 1,000 in a.jsonl and 1,200 in b.jsonl; b.jsonl also holds another message of that day and model.
    addMessage(index, "/p/a.jsonl", message("m", "2026-03-01", "opus", 900));
    addMessage(index, "/p/b.jsonl", message("m", "2026-03-01", "opus", 1100));
    addMessage(index, "/p/b.jsonl", message("n", "2026-03-01", "opus", 5));
    const auto report = made(index);

    ASSERT_EQ(report.records.size(), 1u);
    const auto& record = report.records[0];
    EXPECT_EQ(record.id(), "2026-03-01|claude|Claude Code|opus");
    EXPECT_EQ(record.output, 1105u);
    EXPECT_EQ(record.tokens, 1305u);
    EXPECT_EQ(record.events, 2);
    EXPECT_EQ(record.sessions, 1); // both kept copies come from b.jsonl
    EXPECT_EQ(report.claudeRawEvents, 3);
    EXPECT_EQ(report.claudeUniqueMessages, 2);
    EXPECT_EQ(report.claudeDuplicatesRemoved, 1);
    EXPECT_EQ(report.reconciliationIssues(), Issues{});
}

TEST(AnalyticsReportMaking, equalSumsKeepTheLaterTimestampWhicheverFileComesFirst)
{
    for (const bool laterFirst : {true, false}) {
        SCOPED_TRACE(laterFirst);
        auto earlier = message("m", "2026-03-01", "opus", 50, "2026-03-01T10:00:00Z");
        auto later = message("m", "2026-03-01", "opus", 50, "2026-03-01T10:00:01Z");
        earlier.pricingReference = "earlier";
        later.pricingReference = "later";
        AnalyticsIndex index;
        addMessage(index, "/p/a.jsonl", laterFirst ? later : earlier);
        addMessage(index, "/p/b.jsonl", laterFirst ? earlier : later);
        const auto report = made(index);
        ASSERT_EQ(report.records.size(), 1u);
        EXPECT_EQ(report.records[0].pricingReference, "later");
        EXPECT_EQ(report.claudeDuplicatesRemoved, 1);
    }
}

// Logs whose entries the scan leaves undecoded lend the report their messages as views: whichever
// logs do, the report is the same, full ties included (the copy in the first log by path stays).
TEST(AnalyticsReportMaking, messagesReadAsViewsGiveTheSameReport)
{
    const auto tagged = [](std::string identifier, std::uint64_t output, std::string reference) {
        auto usage = message(std::move(identifier), "2026-03-01", "opus", output);
        usage.pricingReference = std::move(reference);
        return usage;
    };
    AnalyticsIndex index;
    const std::array<std::string, 3> paths{"/p/a.jsonl", "/p/b.jsonl", "/p/c.jsonl"};
    addMessage(index, paths[0], tagged("m", 50, "a"));
    addMessage(index, paths[0], tagged("n", 1, "a"));
    addMessage(index, paths[1], tagged("m", 50, "b")); // a full tie with a.jsonl's copy
    addMessage(index, paths[1], tagged("p", 3, "b"));
    addMessage(index, paths[2], tagged("n", 9, "c")); // more tokens than a.jsonl's copy
    addMessage(index, paths[2], tagged("p", 3, "c"));
    addMessage(index, paths[2], tagged("q", 4, "c"));
    const auto decoded = made(index);
    ASSERT_EQ(decoded.records.size(), 1u);
    EXPECT_EQ(decoded.records[0].output, 50u + 9u + 3u + 4u);
    EXPECT_EQ(decoded.records[0].pricingReference, "a"); // the first record's kept copy is a.jsonl's "m"
    EXPECT_EQ(decoded.records[0].sessions, 3);
    EXPECT_EQ(decoded.claudeDuplicatesRemoved, 3);

    for (unsigned undecodedLogs = 1; undecodedLogs < 8; ++undecodedLogs) {
        SCOPED_TRACE(undecodedLogs);
        AnalyticsIndex withoutMessages = index;
        ClaudeMessageViews views;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            if ((undecodedLogs & (1u << i)) == 0)
                continue;
            for (const auto& [identifier, usage] : index.claudeFiles.at(paths[i]).messages)
                views[paths[i]].push_back(ClaudeMessageView::of(usage));
            withoutMessages.claudeFiles.at(paths[i]).messages.clear();
        }
        EXPECT_EQ(makeReport(withoutMessages, {}, {}, 0, now, views), decoded);
    }
}

// A record takes its pricing reference from its first message by identifier, whatever part of
// the identifiers differs: the shared prefix, the bytes just past it or only the end.
TEST(AnalyticsReportMaking, messagesAddUpInIdentifierOrder)
{
    struct Case
    {
        std::vector<std::string> visited;
        std::string first;
    };
    const std::vector<Case> cases{
        {{"msg_01b", "msg_01a"}, "msg_01a"},
        {{"msg_01zzz", "msg_01abcdefgh2", "msg_01abcdefgh1"}, "msg_01abcdefgh1"},
        {{"msg_01zzz", "msg_01abcdefghij", "msg_01abcdefgh"}, "msg_01abcdefgh"},
        {{"msg_01abcdefgh", "msg_01zzz", "msg_01"}, "msg_01"},
        {{"msg_01\xc3\xa9", "msg_01z"}, "msg_01z"}, // bytes compare unsigned
    };
    for (const auto& [visited, first] : cases) {
        SCOPED_TRACE(first);
        AnalyticsIndex index;
        for (std::size_t i = 0; i < visited.size(); ++i) {
            auto usage = message(visited[i], "2026-03-01", "opus", 1);
            usage.pricingReference = visited[i];
            addMessage(index, "/p/" + std::to_string(i) + ".jsonl", std::move(usage));
        }
        const auto report = made(index);
        ASSERT_EQ(report.records.size(), 1u);
        EXPECT_EQ(report.records[0].pricingReference, first);
        EXPECT_EQ(report.claudeUniqueMessages, std::int64_t(visited.size()));
    }
}

TEST(AnalyticsReportMaking, sessionsCountFilesPerDayAndModel)
{
    AnalyticsIndex oneFile;
    addMessage(oneFile, "/p/a.jsonl", message("m1", "2026-03-01", "opus", 1));
    addMessage(oneFile, "/p/a.jsonl", message("m2", "2026-03-01", "opus", 2));
    const auto single = made(oneFile);
    ASSERT_EQ(single.records.size(), 1u);
    EXPECT_EQ(single.records[0].events, 2);
    EXPECT_EQ(single.records[0].sessions, 1);

    AnalyticsIndex twoFiles;
    addMessage(twoFiles, "/p/a.jsonl", message("m1", "2026-03-01", "opus", 1));
    addMessage(twoFiles, "/p/b.jsonl", message("m2", "2026-03-01", "opus", 2));
    const auto both = made(twoFiles);
    ASSERT_EQ(both.records.size(), 1u);
    EXPECT_EQ(both.records[0].events, 2);
    EXPECT_EQ(both.records[0].sessions, 2);
}

TEST(AnalyticsReportMaking, buildsClaudeRecordsBesideCodexRecords)
{
    AnalyticsIndex index;
    auto flagged = message("m1", "2026-03-02", "opus", 7);
    flagged.isLongContext = flagged.isUSInference = true;
    flagged.pricingQuality = PricingQuality::proxy;
    flagged.pricingReference = "Claude Opus 5 proxy";
    addMessage(index, "/p/a.jsonl", flagged);
    auto codex = codexRecord("2026-03-01", "gpt-5", 2);
    codex.sessions = 1;
    index.codexRecords[codex.id()] = codex;
    index.codexRawEvents = 5;
    index.codexSignatures = {"s1", "s2"};
    const std::vector<FileMetadata> codexFiles(1), claudeFiles(1);
    const auto report = makeReport(index, codexFiles, claudeFiles, 99, now);

    const UsageRecord expectedClaude{
        .day = "2026-03-02",
        .provider = ProviderKind::claude,
        .harness = "Claude Code",
        .model = "opus",
        .input = 10,
        .cached = 20,
        .cacheWrite5m = 30,
        .cacheWrite1h = 40,
        .output = 7,
        .tokens = 107,
        .costs = {0.5, 0.25, 0.125, 7},
        .events = 1,
        .sessions = 1,
        .pricingQuality = PricingQuality::proxy,
        .pricingReference = "Claude Opus 5 proxy",
        .longContextEvents = 1,
        .fastEvents = 0,
        .usInferenceEvents = 1,
    };
    EXPECT_EQ(report.records, (std::vector<UsageRecord>{codex, expectedClaude}));
    EXPECT_EQ(report.earliestDay, "2026-03-01");
    EXPECT_EQ(report.latestDay, "2026-03-02");
    EXPECT_EQ(report.codexRawEvents, 5);
    EXPECT_EQ(report.codexUniqueRequests, 2);
    EXPECT_EQ(report.codexDuplicatesRemoved, 3);
    EXPECT_EQ(report.scannedAt, now);
    EXPECT_EQ(report.sourceBytes, 99u);
    EXPECT_EQ(report.codexFiles, 1);
    EXPECT_EQ(report.reconciliationIssues(), Issues{});
}

TEST(AnalyticsReportMaking, sortsByDayProviderThenModelAsAFileBrowser)
{
    AnalyticsIndex index;
    int n = 0;
    for (const char* model : {"claude-sonnet-4-10", "Claude-Sonnet-4-9", "claude-sonnet-4-5", "CLAUDE-HAIKU"})
        addMessage(index, "/p/a.jsonl", message("m" + std::to_string(n++), "2026-03-02", model, 1));
    addMessage(index, "/p/a.jsonl", message("m" + std::to_string(n++), "2026-03-01", "zeta", 1));
    for (const char* model : {"gpt-5.10", "gpt-5.9", "a-model"}) {
        auto record = codexRecord("2026-03-02", model, 1);
        index.codexRecords[record.id()] = record;
    }

    std::vector<std::string> order;
    for (const auto& record : made(index).records)
        order.push_back(record.day + " " + std::string(limits::rawValue(record.provider)) + " " + record.model);
    EXPECT_EQ(order, (std::vector<std::string>{
                         "2026-03-01 claude zeta",
                         "2026-03-02 claude CLAUDE-HAIKU",
                         "2026-03-02 claude claude-sonnet-4-5",
                         "2026-03-02 claude Claude-Sonnet-4-9",
                         "2026-03-02 claude claude-sonnet-4-10",
                         "2026-03-02 codex a-model",
                         "2026-03-02 codex gpt-5.9",
                         "2026-03-02 codex gpt-5.10",
                     }));
}

} // namespace
} // namespace tarnwick::analytics

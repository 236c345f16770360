#include "analytics/CodexLineHandler.h"

#include "analytics/PricingCatalog.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace tarnwick::analytics {
namespace {

using limits::ProviderKind;
using platform::Date;

constexpr std::string_view fileA = "/home/u/.codex/sessions/2026/03/10/a.jsonl";
constexpr std::string_view fileB = "/home/u/.codex/sessions/2026/03/10/b.jsonl";
// 2026-03-12 12:00 UTC: the day of lines without a readable timestamp.
const Date fallback = Date::fromSince1970(1773316800);

struct Turn
{
    std::uint64_t input = 1000;
    std::uint64_t cached = 400;
    std::uint64_t output = 50;
    std::uint64_t total = 1050;
};

std::string tokenCount(Turn last, std::string_view timestamp = R"("timestamp":"2026-03-10T15:00:00.000Z",)",
                       std::uint64_t runningInput = 5000)
{
    const auto n = [](std::uint64_t value) { return std::to_string(value); };
    return "{" + std::string(timestamp) +
           R"("type":"event_msg","payload":{"type":"token_count","info":{"total_token_usage":{"input_tokens":)" +
           n(runningInput) + R"(,"cached_input_tokens":0,"output_tokens":700,"reasoning_output_tokens":90,)" +
           R"("total_tokens":)" + n(runningInput + 700) + R"(},"last_token_usage":{"input_tokens":)" + n(last.input) +
           R"(,"cached_input_tokens":)" + n(last.cached) + R"(,"output_tokens":)" + n(last.output) +
           R"(,"reasoning_output_tokens":7,"total_tokens":)" + n(last.total) + "}}}}";
}

std::string turnContext(std::string_view model)
{
    return R"({"timestamp":"2026-03-10T14:59:00.000Z","type":"turn_context","payload":{"cwd":"/w","model":")" +
           std::string(model) + R"(","effort":"medium"}})";
}

// Feeds lines as one file read from its start.
struct CodexFile
{
    AnalyticsIndex& index;
    CodexFileState state;
    std::string path;
    CodexLineHandler handler;

    CodexFile(AnalyticsIndex& index, std::string_view path)
        : index(index), path(path), handler(state, this->path, fallback)
    {
    }
    CodexFile& operator<<(std::string_view line)
    {
        handler.handle(line, index);
        return *this;
    }
};

class CodexLineHandlerTest : public ::testing::Test
{
protected:
    const UsageRecord* record(std::string_view id) const
    {
        const auto found = index.codexRecords.find(id);
        return found == index.codexRecords.end() ? nullptr : &found->second;
    }

    AnalyticsIndex index;
};

TEST_F(CodexLineHandlerTest, anEventBecomesAPricedRecordUnderTheDefaultModel)
{
    CodexFile file(index, fileA);
    file << tokenCount({});

    EXPECT_EQ(index.codexRawEvents, 1);
    EXPECT_EQ(index.codexSignatures, AnalyticsIndex::StringSet{"gpt-5.3-codex|5000|0|0|700|5700|1000|400|0|50|1050"});
    EXPECT_EQ(index.codexSessionKeys, AnalyticsIndex::StringSet{std::string(fileA) + "|2026-03-10|gpt-5.3-codex"});
    const UsageRecord* stored = record("2026-03-10|codex|Codex|gpt-5.3-codex");
    ASSERT_NE(stored, nullptr);
    const TokenCounters counters{.input = 1000, .cached = 400, .output = 50, .total = 1050};
    const PricingQuote quote =
        PricingCatalog::quote(ProviderKind::codex, "gpt-5.3-codex", "2026-03-10", false, false, false);
    EXPECT_EQ(*stored, (UsageRecord{
                           .day = "2026-03-10",
                           .provider = ProviderKind::codex,
                           .harness = "Codex",
                           .model = "gpt-5.3-codex",
                           .input = 1000,
                           .cached = 400,
                           .output = 50,
                           .tokens = 1050,
                           .costs = quote.cost(counters),
                           .events = 1,
                           .sessions = 1,
                           .pricingQuality = PricingQuality::exact,
                           .pricingReference = "GPT-5.3-Codex",
                       }));
}

TEST_F(CodexLineHandlerTest, turnContextLinesSetTheModelAndAreNeverEvents)
{
    CodexFile file(index, fileA);
    // A turn-context line that happens to hold the token-count marker is still not an event.
    file << turnContext("gpt-5.4") << turnContext("") << R"({"type":"turn_context","x":{"type":"token_count"}})";
    EXPECT_EQ(file.state.currentModel, "gpt-5.4");
    EXPECT_EQ(index.codexRawEvents, 0);

    file << tokenCount({});
    EXPECT_NE(record("2026-03-10|codex|Codex|gpt-5.4"), nullptr);
    EXPECT_EQ(record("2026-03-10|codex|Codex|gpt-5.4")->pricingReference, "GPT-5.4");
}

TEST_F(CodexLineHandlerTest, repeatedCountsAreOneEventButTheModelIsPartOfTheSignature)
{
    CodexFile first(index, fileA);
    CodexFile second(index, fileB);
    first << tokenCount({}) << tokenCount({}, R"("timestamp":"2026-03-10T15:00:09.000Z",)");
    second << tokenCount({});
    EXPECT_EQ(index.codexRawEvents, 3);
    EXPECT_EQ(index.codexSignatures.size(), 1u);
    EXPECT_EQ(record("2026-03-10|codex|Codex|gpt-5.3-codex")->events, 1);

    second << turnContext("gpt-5.2") << tokenCount({});
    EXPECT_EQ(index.codexRawEvents, 4);
    EXPECT_EQ(index.codexSignatures.size(), 2u);
    EXPECT_EQ(record("2026-03-10|codex|Codex|gpt-5.2")->events, 1);
}

TEST_F(CodexLineHandlerTest, sessionsCountFilesPerDayAndModel)
{
    CodexFile first(index, fileA);
    CodexFile second(index, fileB);
    first << tokenCount({.input = 10, .output = 1, .total = 11}) << tokenCount({.input = 20, .output = 2, .total = 22});
    const UsageRecord* stored = record("2026-03-10|codex|Codex|gpt-5.3-codex");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->events, 2);
    EXPECT_EQ(stored->sessions, 1);
    EXPECT_EQ(stored->tokens, 33u);

    second << tokenCount({.input = 30, .output = 3, .total = 33});
    EXPECT_EQ(stored->events, 3);
    EXPECT_EQ(stored->sessions, 2);
}

TEST_F(CodexLineHandlerTest, linesThatAreNotUsableEventsChangeNothing)
{
    constexpr char garbage[] = "\x00\xff\xfe{\"type\":\"token\x80_count\"}\x1b\r";
    const std::string cases[] = {
        "",
        tokenCount({.input = 5, .output = 5, .total = 0}),
        tokenCount({.input = 0, .cached = 3, .output = 0, .total = 9}),
        R"({"type": "token_count","info":{"total_token_usage":{"input_tokens":1},"last_token_usage":{"input_tokens":1,"output_tokens":1,"total_tokens":2}}})",
        R"({"type":"token_count","info":{"last_token_usage":{"input_tokens":1,"output_tokens":1,"total_tokens":2}}})",
        R"({"type":"token_count","info":{"total_token_usage":{"input_tokens":1,"output_tokens":1,"total_tokens":2}}})",
        R"({"type":"event_msg","payload":{"type":"agent_message","message":"input_tokens 5"}})",
        // Binary garbage, with a NUL and invalid UTF-8.
        std::string(garbage, sizeof garbage - 1),
        // input + output past 2^64 - 1: the report could never reconcile it.
        tokenCount({.input = std::numeric_limits<std::uint64_t>::max(), .output = 1, .total = 5}),
    };
    CodexFile file(index, fileA);
    for (const auto& line : cases) {
        SCOPED_TRACE(line);
        file << line;
        EXPECT_EQ(index, AnalyticsIndex{});
        EXPECT_EQ(file.state.currentModel, CodexFileState::defaultModel);
    }
}

TEST_F(CodexLineHandlerTest, anEventThatWouldOverflowItsRecordIsLeftOut)
{
    constexpr std::uint64_t big = std::numeric_limits<std::uint64_t>::max() / 2 + 1;
    CodexFile file(index, fileA);
    file << tokenCount({.input = big - 10, .cached = 0, .output = 10, .total = big}, R"()", 1);
    file << tokenCount({.input = big - 10, .cached = 0, .output = 10, .total = big}, R"()", 2);
    EXPECT_EQ(index.codexRawEvents, 1);
    EXPECT_EQ(index.codexSignatures.size(), 1u);
    EXPECT_EQ(index.codexRecords.begin()->second.tokens, big);
    // A duplicate of a counted event is still counted as read.
    file << tokenCount({.input = big - 10, .cached = 0, .output = 10, .total = big}, R"()", 1);
    EXPECT_EQ(index.codexRawEvents, 2);
}

TEST_F(CodexLineHandlerTest, longContextStartsAbove272000InputTokens)
{
    CodexFile file(index, fileA);
    file << turnContext("gpt-5.4") << tokenCount({.input = 272'000, .cached = 0, .output = 10, .total = 272'010});
    file << tokenCount({.input = 272'001, .cached = 0, .output = 10, .total = 272'011});
    const UsageRecord* stored = record("2026-03-10|codex|Codex|gpt-5.4");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->longContextEvents, 1);
    const auto plain = PricingCatalog::quote(ProviderKind::codex, "gpt-5.4", "2026-03-10", false, false, false);
    const auto surcharged = PricingCatalog::quote(ProviderKind::codex, "gpt-5.4", "2026-03-10", true, false, false);
    EXPECT_DOUBLE_EQ(stored->costs.output, plain.cost({.output = 10}).output + surcharged.cost({.output = 10}).output);
}

TEST_F(CodexLineHandlerTest, theDayComesFromTheTimestampOrElseTheFile)
{
    struct Case
    {
        const char* name;
        std::string timestamp;
        const char* day;
    };
    const Case cases[] = {
        {"UTC timestamp, local day before", R"("timestamp":"2026-03-11T03:00:00.000Z",)", "2026-03-10"},
        {"offset timestamp", R"("timestamp":"2026-03-11T03:00:00+05:00",)", "2026-03-10"},
        {"no timestamp", "", "2026-03-12"},
        {"space instead of T", R"("timestamp":"2026-03-11 03:00:00Z",)", "2026-03-12"},
        {"no zone", R"("timestamp":"2026-03-11T03:00:00",)", "2026-03-12"},
        {"not a string", R"("timestamp":1773198000,)", "2026-03-12"},
    };
    std::uint64_t input = 100;
    CodexFile file(index, fileA);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++input;
        file << tokenCount({.input = input, .cached = 0, .output = 1, .total = input + 1}, c.timestamp);
        EXPECT_NE(record(std::string(c.day) + "|codex|Codex|gpt-5.3-codex"), nullptr);
    }
}

TEST_F(CodexLineHandlerTest, invalidUtf8InTheModelIsRepaired)
{
    CodexFile file(index, fileA);
    file << turnContext("gpt-\xff-5.4") << tokenCount({});
    EXPECT_EQ(file.state.currentModel, "gpt-\xEF\xBF\xBD-5.4");
    EXPECT_NE(record("2026-03-10|codex|Codex|gpt-\xEF\xBF\xBD-5.4"), nullptr);
}

TEST_F(CodexLineHandlerTest, parseThenFoldMatchesHandle)
{
    AnalyticsIndex folded;
    CodexFileState state;
    CodexLineHandler reader(state, fileA, fallback);
    CodexFile file(index, fileA);
    for (const std::string& line : {turnContext("gpt-5.4"), tokenCount({}), tokenCount({}), tokenCount({.total = 1})}) {
        file << line;
        if (const auto usage = reader.parse(line))
            CodexLineHandler::fold(folded, fileA, *usage);
    }
    EXPECT_EQ(folded, index);
    EXPECT_EQ(state, file.state);
}

} // namespace
} // namespace tarnwick::analytics

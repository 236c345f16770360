#include "analytics/ClaudeLineHandler.h"

#include "analytics/PricingCatalog.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace tarnwick::analytics {
namespace {

using limits::ProviderKind;
using platform::Date;

constexpr std::string_view logPath = "/home/u/.claude/projects/p/s.jsonl";
// 2025-03-01T09:15:02Z: dates lines without a timestamp.
const Date fallback = Date::fromSince1970(1740820502);

struct Line
{
    std::string id = "msg_01";
    std::string timestamp = "2026-03-10T15:00:00.000Z";
    std::string model = "claude-sonnet-4-5-20250929";
    std::string usage =
        R"("input_tokens":3,"cache_creation_input_tokens":40,"cache_read_input_tokens":500,"output_tokens":60)";
    std::string extra; // members after usage, inside the message

    std::string text() const
    {
        std::string line = R"({"parentUuid":"p","type":"assistant","message":{"model":")" + model + R"(","id":")" + id +
                           R"(","type":"message","role":"assistant","usage":{)" + usage + "}" + extra +
                           R"(},"requestId":"req_1","uuid":"u-1")";
        if (!timestamp.empty())
            line += R"(,"timestamp":")" + timestamp + "\"";
        return line + "}";
    }
};

class ClaudeLineHandlerTest : public ::testing::Test
{
protected:
    ClaudeLineHandlerTest() : handler(state, path, fallback) {}

    void feed(const std::string& line) { handler.handle(line); }
    const ClaudeMessageUsage& only()
    {
        EXPECT_EQ(state.messages.size(), 1u);
        return state.messages.begin()->second;
    }

    ClaudeFileState state;
    std::string path{logPath};
    ClaudeLineHandler handler;
};

TEST_F(ClaudeLineHandlerTest, anAssistantLineBecomesAPricedMessage)
{
    feed(Line{}.text());
    EXPECT_EQ(state.rawEvents, 1);
    const TokenCounters counters{.input = 3, .cached = 500, .cacheWrite5m = 40, .output = 60, .total = 603};
    const auto quote =
        PricingCatalog::quote(ProviderKind::claude, "claude-sonnet-4-5-20250929", "2026-03-10", false, false, false);
    EXPECT_EQ(only(), (ClaudeMessageUsage{
                          .identifier = "msg_01",
                          .timestamp = "2026-03-10T15:00:00.000Z",
                          .day = "2026-03-10",
                          .model = "claude-sonnet-4-5-20250929",
                          .counters = counters,
                          .costs = quote.cost(counters),
                          .pricingQuality = PricingQuality::exact,
                          .pricingReference = "Claude Sonnet 4.x",
                      }));
}

TEST_F(ClaudeLineHandlerTest, linesWithoutUsageChangeNothing)
{
    constexpr char garbage[] = "\x00\xff{\"type\":\"assistant\",\"usage\":\x80}";
    const std::string cases[] = {
        "",
        Line{.usage = R"("input_tokens":0,"output_tokens":0)"}.text(),
        R"({"type":"assistant","message":{"id":"m","usage":null}})",
        R"({"type": "assistant","message":{"id":"m","usage":{"input_tokens":5}}})",
        R"({"type":"user","message":{"id":"m","usage":{"input_tokens":5}}})",
        std::string(garbage, sizeof garbage - 1),
        // The prompt passes 2^64 - 1.
        Line{.usage = R"("input_tokens":18446744073709551615,"cache_read_input_tokens":1,"output_tokens":1)"}.text(),
        Line{.usage = R"("input_tokens":1,"output_tokens":18446744073709551615,"cache_read_input_tokens":1)"}.text(),
    };
    for (const auto& line : cases) {
        SCOPED_TRACE(line);
        feed(line);
        EXPECT_EQ(state, ClaudeFileState{});
    }
}

TEST_F(ClaudeLineHandlerTest, cacheWritesPreferTheSplitByLifetime)
{
    struct Case
    {
        const char* name;
        std::string cacheCreation;
        std::uint64_t fiveMinutes;
        std::uint64_t oneHour;
    };
    const Case cases[] = {
        {"no split", "", 40, 0},
        {"split of zeros", R"(,"cache_creation":{"ephemeral_5m_input_tokens":0,"ephemeral_1h_input_tokens":0})", 40, 0},
        {"one hour only", R"(,"cache_creation":{"ephemeral_5m_input_tokens":0,"ephemeral_1h_input_tokens":10})", 0, 10},
        {"both", R"(,"cache_creation":{"ephemeral_5m_input_tokens":7,"ephemeral_1h_input_tokens":9})", 7, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state = {};
        Line line;
        line.usage += c.cacheCreation;
        feed(line.text());
        EXPECT_EQ(only().counters.cacheWrite5m, c.fiveMinutes);
        EXPECT_EQ(only().counters.cacheWrite1h, c.oneHour);
        EXPECT_EQ(only().counters.total, 563 + c.fiveMinutes + c.oneHour);
    }
}

TEST_F(ClaudeLineHandlerTest, aStreamedMessageIsKeptAtItsLargestUsage)
{
    for (const int output : {10, 30, 20})
        feed(Line{.usage = R"("input_tokens":0,"output_tokens":)" + std::to_string(output)}.text());
    EXPECT_EQ(state.rawEvents, 3);
    EXPECT_EQ(only().counters.output, 30u);

    // Equal usage: the later timestamp text wins, whichever comes first.
    state = {};
    feed(Line{.timestamp = "2026-03-10T15:00:05.000Z"}.text());
    feed(Line{.timestamp = "2026-03-10T15:00:01.000Z", .model = "first"}.text());
    EXPECT_EQ(only().timestamp, "2026-03-10T15:00:05.000Z");
    feed(Line{.timestamp = "2026-03-10T15:00:09.000Z", .model = "later"}.text());
    EXPECT_EQ(only().model, "later");
    feed(Line{.timestamp = "2026-03-10T15:00:09.000Z", .model = "same time"}.text());
    EXPECT_EQ(only().model, "later");
}

TEST_F(ClaudeLineHandlerTest, identifierAndModelFallBack)
{
    struct Case
    {
        const char* name;
        std::string line;
        std::string identifier;
        std::string model;
    };
    const std::string usage = R"("usage":{"input_tokens":1,"output_tokens":1})";
    const Case cases[] = {
        {"message id", Line{}.text(), "msg_01", "claude-sonnet-4-5-20250929"},
        {"request id", R"({"type":"assistant",)" + usage + R"(,"requestId":"req_9","uuid":"u-9"})", "req_9", "Claude"},
        {"uuid", R"({"type":"assistant",)" + usage + R"(,"uuid":"u-9","timestamp":"2026-03-10T15:00:00Z"})",
         std::string(logPath) + "|u-9", "Claude"},
        {"timestamp", R"({"type":"assistant",)" + usage + R"(,"timestamp":"2026-03-10T15:00:00Z"})",
         std::string(logPath) + "|2026-03-10T15:00:00Z", "Claude"},
        {"fallback timestamp", R"({"type":"assistant",)" + usage + "}", std::string(logPath) + "|2025-03-01T09:15:02Z",
         "Claude"},
        {"message without model or id",
         R"({"type":"assistant","message":{"role":"assistant",)" + usage + R"(},"requestId":"req_7"})", "req_7",
         "Claude"},
        {"empty model", Line{.model = ""}.text(), "msg_01", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state = {};
        feed(c.line);
        EXPECT_EQ(only().identifier, c.identifier);
        EXPECT_EQ(only().model, c.model);
        EXPECT_EQ(state.messages.begin()->first, c.identifier);
    }
}

TEST_F(ClaudeLineHandlerTest, aLineWithoutTimestampIsDatedByTheFile)
{
    feed(Line{.timestamp = ""}.text());
    EXPECT_EQ(only().timestamp, "2025-03-01T09:15:02Z");
    EXPECT_EQ(only().day, "2025-03-01");
}

TEST_F(ClaudeLineHandlerTest, surchargeConditions)
{
    struct Case
    {
        const char* name;
        std::string usage;
        std::string extra;
        bool longContext;
        bool fast;
        bool us;
    };
    const Case cases[] = {
        {"prompt of exactly 200000", R"("input_tokens":199000,"cache_read_input_tokens":1000,"output_tokens":5)", "",
         false, false, false},
        {"prompt of 200001", R"("input_tokens":199001,"cache_read_input_tokens":1000,"output_tokens":5)", "", true,
         false, false},
        {"speed in capitals", R"("input_tokens":1,"output_tokens":5,"speed":"FAST")", "", false, true, false},
        {"region in capitals", R"("input_tokens":1,"output_tokens":5,"inference_geo":"US")", "", false, false, true},
        {"other values", R"("input_tokens":1,"output_tokens":5,"speed":"fastest","inference_geo":"eu")", "", false,
         false, false},
        // Reads from the usage object go on past its end.
        {"speed after usage", R"("input_tokens":1,"output_tokens":5)", R"(,"speed":"fast")", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state = {};
        feed(Line{.usage = c.usage, .extra = c.extra}.text());
        const auto& message = only();
        EXPECT_EQ(message.isLongContext, c.longContext);
        EXPECT_EQ(message.isFast, c.fast);
        EXPECT_EQ(message.isUSInference, c.us);
        const auto quote =
            PricingCatalog::quote(ProviderKind::claude, message.model, message.day, c.longContext, c.fast, c.us);
        EXPECT_EQ(message.costs, quote.cost(message.counters));
    }
}

TEST_F(ClaudeLineHandlerTest, invalidUtf8AndEscapesInValuesStayValidText)
{
    feed(Line{.id = "msg_\xc3(", .model = R"(claude-\"opus\"-4-5)"}.text());
    EXPECT_EQ(only().identifier, "msg_\xEF\xBF\xBD(");
    EXPECT_EQ(only().model, "claude-\"opus\"-4-5");
}

TEST(ClaudeLineHandler, supersedesComparesTokenSumsThenTimestamps)
{
    const auto message = [](std::uint64_t output, std::string timestamp) {
        return ClaudeMessageUsage{.timestamp = std::move(timestamp), .counters = {.input = 1, .output = output}};
    };
    EXPECT_TRUE(ClaudeLineHandler::supersedes(message(2, "a"), message(1, "b")));
    EXPECT_FALSE(ClaudeLineHandler::supersedes(message(1, "b"), message(2, "a")));
    EXPECT_TRUE(ClaudeLineHandler::supersedes(message(1, "b"), message(1, "a")));
    EXPECT_FALSE(ClaudeLineHandler::supersedes(message(1, "a"), message(1, "a")));
    // The sum of the categories counts, not the stored total.
    auto stale = message(1, "a");
    stale.counters.total = 1000;
    EXPECT_TRUE(ClaudeLineHandler::supersedes(message(2, "a"), stale));
}

} // namespace
} // namespace tarnwick::analytics

#include "analytics/UsageRecord.h"

#include "analytics/AnalyticsProgress.h"
#include "analytics/OnDemandReaders.h"
#include "analytics/TokenCounters.h"
#include "analytics/UsageRecordJson.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>

namespace tarnwick::analytics {
namespace {

using limits::ProviderKind;
using platform::json::JsonStreamWriter;

UsageRecord sampleRecord()
{
    return UsageRecord{
        .day = "2026-08-20",
        .provider = ProviderKind::claude,
        .harness = "Claude Code",
        .model = "claude-opus-4-5",
        .input = 100,
        .cached = 2000,
        .cacheWrite5m = 300,
        .cacheWrite1h = 40,
        .output = 5,
        .tokens = 2445,
        .costs = {0.5, 0.25, 0.125, 1.0},
        .events = 3,
        .sessions = 1,
        .pricingQuality = PricingQuality::exact,
        .pricingReference = "Claude Opus 5 / 4.5+",
        .longContextEvents = 1,
        .fastEvents = 2,
        .usInferenceEvents = 0,
    };
}

UsageRecord withQuality(PricingQuality quality, std::string reference)
{
    auto record = sampleRecord();
    record.pricingQuality = quality;
    record.pricingReference = std::move(reference);
    return record;
}

template <class T> std::string encoded(const T& value)
{
    std::string out;
    JsonStreamWriter writer(out);
    encode(writer, value);
    EXPECT_TRUE(writer.ok());
    return out;
}

// The value the analytics files' reader takes from `document`; none when it refuses it.
template <class T> std::optional<T> decoded(const std::string& document)
{
    simdjson::ondemand::parser parser;
    const simdjson::padded_string json(document);
    simdjson::ondemand::document root;
    simdjson::ondemand::value value;
    if (parser.iterate(json).get(root) != simdjson::SUCCESS || root.get_value().get(value) != simdjson::SUCCESS) {
        ADD_FAILURE() << "not JSON: " << document;
        return std::nullopt;
    }
    T out;
    if (!ondemand::read(value, out))
        return std::nullopt;
    return out;
}

TEST(UsageRecord, zeroValuesAndApiEquivalent)
{
    EXPECT_EQ(TokenCounters{}, (TokenCounters{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(CostBreakdown{}, (CostBreakdown{0, 0, 0, 0}));
    EXPECT_EQ(UsageRecord{}.apiEquivalent(), 0);

    auto record = sampleRecord();
    record.costs = {1, 0.5, 0.25, 2};
    EXPECT_EQ(record.apiEquivalent(), 3.75);

    CostBreakdown sum{1, 2, 3, 4};
    sum.add({0.5, 0.25, 0.125, -4});
    EXPECT_EQ(sum, (CostBreakdown{1.5, 2.25, 3.125, 0}));
}

TEST(UsageRecord, idJoinsDayProviderHarnessAndModel)
{
    EXPECT_EQ(sampleRecord().id(), "2026-08-20|claude|Claude Code|claude-opus-4-5");
    auto codex = sampleRecord();
    codex.day = "2026-07-30";
    codex.provider = ProviderKind::codex;
    codex.harness = "Codex";
    codex.model = "gpt-5.6-terra";
    EXPECT_EQ(codex.id(), "2026-07-30|codex|Codex|gpt-5.6-terra");
    codex.model = "a|b";
    EXPECT_EQ(codex.id(), "2026-07-30|codex|Codex|a|b");
}

TEST(UsageRecord, addSumsEveryCountAndKeepsTheKey)
{
    auto record = sampleRecord();
    auto other = sampleRecord();
    other.day = "1999-01-01"; // the caller guarantees equal ids; the receiver's key stays
    other.input = 1;
    other.costs = {1, 1, 1, 1};
    other.usInferenceEvents = 4;
    record.add(other);

    auto expected = sampleRecord();
    expected.input = 101;
    expected.cached = 4000;
    expected.cacheWrite5m = 600;
    expected.cacheWrite1h = 80;
    expected.output = 10;
    expected.tokens = 4890;
    expected.costs = {1.5, 1.25, 1.125, 2.0};
    expected.events = 6;
    expected.sessions = 2;
    expected.longContextEvents = 2;
    expected.fastEvents = 4;
    expected.usInferenceEvents = 4;
    EXPECT_EQ(record, expected);
}

TEST(UsageRecord, addTracksProxyPricing)
{
    const struct
    {
        const char* name;
        UsageRecord receiver;
        UsageRecord addend;
        PricingQuality quality;
        const char* reference;
    } cases[] = {
        {"exactPlusExact", withQuality(PricingQuality::exact, "A"), withQuality(PricingQuality::exact, "B"),
         PricingQuality::exact, "A"},
        {"exactPlusProxy", withQuality(PricingQuality::exact, "Claude Opus 5 / 4.5+"),
         withQuality(PricingQuality::proxy, "Claude Opus 5 proxy"), PricingQuality::proxy,
         "Claude Opus 5 / 4.5+, Claude Opus 5 proxy"},
        {"proxyPlusExact", withQuality(PricingQuality::proxy, "P"), withQuality(PricingQuality::exact, "E"),
         PricingQuality::proxy, "P"},
        {"proxyAlreadyListed", withQuality(PricingQuality::proxy, "A, Claude Opus 5 proxy"),
         withQuality(PricingQuality::proxy, "Claude Opus 5 proxy"), PricingQuality::proxy, "A, Claude Opus 5 proxy"},
        {"proxyIsASubstring", withQuality(PricingQuality::exact, "GPT-5 mini"),
         withQuality(PricingQuality::proxy, "GPT-5"), PricingQuality::proxy, "GPT-5 mini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = c.receiver;
        record.add(c.addend);
        EXPECT_EQ(record.pricingQuality, c.quality);
        EXPECT_EQ(record.pricingReference, c.reference);
    }

    // Folding the same proxy label again changes nothing but the sums.
    auto record = withQuality(PricingQuality::exact, "Claude Opus 5 / 4.5+");
    record.add(withQuality(PricingQuality::proxy, "Claude Opus 5 proxy"));
    record.add(withQuality(PricingQuality::proxy, "Claude Opus 5 proxy"));
    EXPECT_EQ(record.pricingReference, "Claude Opus 5 / 4.5+, Claude Opus 5 proxy");
    EXPECT_EQ(record.events, 9);
}

TEST(UsageRecord, addSaturatesInsteadOfWrapping)
{
    constexpr auto uMax = std::numeric_limits<std::uint64_t>::max();
    constexpr auto iMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto iMin = std::numeric_limits<std::int64_t>::min();
    auto record = sampleRecord();
    record.tokens = uMax - 1;
    record.events = iMax - 1;
    record.sessions = iMin + 1;
    auto other = sampleRecord();
    other.tokens = 5;
    other.events = 5;
    other.sessions = -5;
    record.add(other);
    EXPECT_EQ(record.tokens, uMax);
    EXPECT_EQ(record.events, iMax);
    EXPECT_EQ(record.sessions, iMin);
}

TEST(AnalyticsProgress, fraction)
{
    const struct
    {
        std::int64_t completedFiles, totalFiles;
        std::uint64_t processedBytes, totalBytes;
        double fraction;
    } cases[] = {
        {0, 0, 0, 0, 0},     {3, 4, 0, 0, 0.75},    {5, 4, 0, 0, 1.25}, // files are not capped
        {1, 4, 150, 100, 1}, {4, 4, 25, 100, 0.25}, {0, 0, 10, 0, 0},   {2, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const AnalyticsProgress progress{"Reading Codex logs", c.completedFiles, c.totalFiles, c.processedBytes,
                                         c.totalBytes};
        EXPECT_EQ(progress.fraction(), c.fraction)
            << c.completedFiles << "/" << c.totalFiles << " " << c.processedBytes << "/" << c.totalBytes;
    }
}

TEST(UsageRecordJson, writesSortedFlatKeys)
{
    EXPECT_EQ(encoded(sampleRecord()),
              R"({"cacheWrite1h":40,"cacheWrite5m":300,"cached":2000,)"
              R"("costs":{"cacheWrite":0.125,"cached":0.25,"input":0.5,"output":1},"day":"2026-08-20",)"
              R"("events":3,"fastEvents":2,"harness":"Claude Code","input":100,"longContextEvents":1,)"
              R"("model":"claude-opus-4-5","output":5,"pricingQuality":"exact",)"
              R"("pricingReference":"Claude Opus 5 / 4.5+","provider":"claude","sessions":1,"tokens":2445,)"
              R"("usInferenceEvents":0})");
    EXPECT_EQ(encoded(TokenCounters{1, 2, 3, 4, 5, 15}),
              R"({"cacheWrite1h":4,"cacheWrite5m":3,"cached":2,"input":1,"output":5,"total":15})");
}

TEST(UsageRecordJson, roundTripsExtremes)
{
    auto record = withQuality(PricingQuality::proxy, "GPT-5 proxy, \"quoted\"\n");
    record.provider = ProviderKind::codex;
    record.input = std::numeric_limits<std::uint64_t>::max();
    record.events = std::numeric_limits<std::int64_t>::min();
    record.fastEvents = -1;
    record.costs = {0.1, 1e-12, 123456.789, 3.0};
    EXPECT_EQ(decoded<UsageRecord>(encoded(record)), record);

    const TokenCounters counters{std::numeric_limits<std::uint64_t>::max(), 0, 1, 2, 3, 4};
    EXPECT_EQ(decoded<TokenCounters>(encoded(counters)), counters);
    EXPECT_EQ(decoded<CostBreakdown>(encoded(record.costs)), record.costs);
}

TEST(UsageRecordJson, nonFiniteCostFailsTheWriter)
{
    auto record = sampleRecord();
    record.costs.output = std::numeric_limits<double>::infinity();
    std::string out;
    JsonStreamWriter writer(out);
    encode(writer, record);
    EXPECT_FALSE(writer.ok());
}

// The record's members as raw JSON text, so single members can be dropped or replaced.
std::map<std::string, std::string> recordMembers()
{
    return {{"day", R"("2026-08-20")"},
            {"provider", R"("claude")"},
            {"harness", R"("Claude Code")"},
            {"model", R"("claude-opus-4-5")"},
            {"input", "100"},
            {"cached", "2000"},
            {"cacheWrite5m", "300"},
            {"cacheWrite1h", "40"},
            {"output", "5"},
            {"tokens", "2445"},
            {"costs", R"({"input":0.5,"cached":0.25,"cacheWrite":0.125,"output":1})"},
            {"events", "3"},
            {"sessions", "1"},
            {"pricingQuality", R"("exact")"},
            {"pricingReference", R"("Claude Opus 5 / 4.5+")"},
            {"longContextEvents", "1"},
            {"fastEvents", "2"},
            {"usInferenceEvents", "0"}};
}

std::string objectText(const std::map<std::string, std::string>& members)
{
    std::string text = "{";
    for (const auto& [name, value] : members)
        text += (text.size() > 1 ? ",\"" : "\"") + name + "\":" + value;
    return text + "}";
}

TEST(UsageRecordJson, readsTheWrittenFormAndIgnoresExtraKeys)
{
    auto members = recordMembers();
    EXPECT_EQ(decoded<UsageRecord>(objectText(members)), sampleRecord());
    members["note"] = R"({"nested":[1,2]})";
    members["tokens"] = "2445.0"; // an integral number written with a fraction is still that integer
    EXPECT_EQ(decoded<UsageRecord>(objectText(members)), sampleRecord());
}

TEST(UsageRecordJson, everyKeyIsRequired)
{
    for (const auto& [name, value] : recordMembers()) {
        SCOPED_TRACE(name);
        auto members = recordMembers();
        members.erase(name);
        EXPECT_EQ(decoded<UsageRecord>(objectText(members)), std::nullopt);
        members[name] = "null";
        EXPECT_EQ(decoded<UsageRecord>(objectText(members)), std::nullopt);
    }
    for (const char* name : {"input", "cached", "cacheWrite", "output"}) {
        SCOPED_TRACE(name);
        auto members = recordMembers();
        std::map<std::string, std::string> costs{
            {"input", "0.5"}, {"cached", "0"}, {"cacheWrite", "0"}, {"output", "1"}};
        costs.erase(name);
        members["costs"] = objectText(costs);
        EXPECT_EQ(decoded<UsageRecord>(objectText(members)), std::nullopt);
    }
    for (const char* name : {"input", "cached", "cacheWrite5m", "cacheWrite1h", "output", "total"}) {
        SCOPED_TRACE(name);
        std::map<std::string, std::string> counters{{"input", "1"},        {"cached", "1"}, {"cacheWrite5m", "1"},
                                                    {"cacheWrite1h", "1"}, {"output", "1"}, {"total", "5"}};
        EXPECT_TRUE(decoded<TokenCounters>(objectText(counters)));
        counters.erase(name);
        EXPECT_EQ(decoded<TokenCounters>(objectText(counters)), std::nullopt);
    }
}

TEST(UsageRecordJson, wrongValuesMakeTheRecordUnreadable)
{
    const struct
    {
        const char* key;
        const char* value;
    } cases[] = {
        {"pricingQuality", R"("approximate")"},
        {"pricingQuality", R"("Exact")"},
        {"provider", R"("cursor")"},
        {"input", "-1"},
        {"tokens", "1.5"},
        {"cached", R"("2000")"},
        {"output", "1e30"},
        {"events", "0.5"},
        {"sessions", "9223372036854775808"},
        {"fastEvents", "true"},
        {"day", "20260820"},
        {"model", R"(["gpt"])"},
        {"costs", "3.75"},
        {"costs", R"({"input":"0.5","cached":0,"cacheWrite":0,"output":1})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        auto members = recordMembers();
        members[c.key] = c.value;
        EXPECT_EQ(decoded<UsageRecord>(objectText(members)), std::nullopt);
    }
    // Signed counts may be negative.
    auto members = recordMembers();
    members["events"] = "-2";
    EXPECT_EQ(decoded<UsageRecord>(objectText(members))->events, -2);
}

} // namespace
} // namespace tarnwick::analytics

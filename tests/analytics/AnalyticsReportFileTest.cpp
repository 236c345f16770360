#include "analytics/AnalyticsReportFile.h"

#include "fakes/JsonEditing.h"
#include "fakes/TempHome.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <simdjson.h>

namespace tarnwick::analytics {
namespace {

using limits::ProviderKind;
using tarnwick::testing::replaced;
using tarnwick::testing::replacingMember;

AnalyticsReport sampleReport()
{
    AnalyticsReport report;
    report.records = {
        UsageRecord{.day = "2026-03-01",
                    .provider = ProviderKind::claude,
                    .harness = "Claude Code",
                    .model = "claude-opus-4-5",
                    .input = 1,
                    .cached = 2,
                    .cacheWrite5m = 3,
                    .cacheWrite1h = 4,
                    .output = 5,
                    .tokens = 15,
                    .costs = {0.1, 0.2, 0.3, 0.4},
                    .events = 1,
                    .sessions = 1,
                    .pricingQuality = PricingQuality::proxy,
                    .pricingReference = "Claude Opus 5 proxy",
                    .fastEvents = 1},
        UsageRecord{.day = "2026-03-02",
                    .provider = ProviderKind::codex,
                    .harness = "Codex",
                    .model = "gpt-5",
                    .input = 100,
                    .cached = 40,
                    .output = 10,
                    .tokens = 110,
                    .costs = {0.5, 0.25, 0, 1},
                    .events = 6,
                    .sessions = 2,
                    .pricingReference = "GPT-5"},
    };
    report.scannedAt = platform::Date::fromSinceReference(796'000'000.123456);
    report.earliestDay = "2026-03-01";
    report.latestDay = "2026-03-02";
    report.codexFiles = 2;
    report.claudeFiles = 3;
    report.sourceBytes = 4096;
    report.codexRawEvents = 11;
    report.codexUniqueRequests = 6;
    report.codexDuplicatesRemoved = 5;
    report.claudeRawEvents = 1;
    report.claudeUniqueMessages = 1;
    report.claudeDuplicatesRemoved = 0;
    return report;
}

std::string encoded(const AnalyticsReport& report)
{
    auto json = encodeAnalyticsReport(report);
    EXPECT_TRUE(json.ok());
    return json.ok() ? *json : std::string();
}

TEST(AnalyticsReportFile, roundTrip)
{
    const auto decoded = decodeAnalyticsReport(encoded(sampleReport()));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, sampleReport());
    EXPECT_EQ(decoded->scannedAt.sinceReference, 796'000'000.123456);

    AnalyticsReport empty;
    empty.scannedAt = platform::Date::fromSinceReference(-5.5);
    EXPECT_EQ(decodeAnalyticsReport(encoded(empty)), empty);

    // Keys spelt with escapes are the same keys; an unknown one is passed over.
    std::string escaped = replaced(encoded(sampleReport()), "\"note\":", "\"\\u006eote\":");
    escaped = replaced(escaped, "\"model\":", "\"mod\\u0065l\":");
    escaped = replaced(escaped, "{", "{\"\\u0078tra\":[1,{\"a\":null}],");
    EXPECT_EQ(decodeAnalyticsReport(escaped), sampleReport()) << escaped;
}

TEST(AnalyticsReportFile, emptyReportDocumentLeavesOutTheDays)
{
    AnalyticsReport empty;
    empty.scannedAt = platform::Date::fromSinceReference(0.5);
    EXPECT_EQ(encoded(empty),
              "{\"claudeDuplicatesRemoved\":0,\"claudeFiles\":0,\"claudeRawEvents\":0,\"claudeUniqueMessages\":0,"
              "\"codexDuplicatesRemoved\":0,\"codexFiles\":0,\"codexRawEvents\":0,\"codexUniqueRequests\":0,"
              "\"note\":\"Local token history with current public retail API pricing. Proxies are disclosed; this is "
              "not an invoice or provider infrastructure cost.\",\"records\":[],\"scannedAt\":0.5,\"sourceBytes\":0,"
              "\"version\":5}");
}

TEST(AnalyticsReportFile, daysMayBeNullOrMissing)
{
    const std::string json = encoded(sampleReport());
    for (const auto& document :
         {replacingMember(json, "earliestDay", "null"), replacingMember(json, "earliestDay", std::nullopt)}) {
        const auto decoded = decodeAnalyticsReport(document);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->earliestDay, std::nullopt);
        EXPECT_EQ(decoded->latestDay, "2026-03-02");
    }
}

TEST(AnalyticsReportFile, rejectsMalformedDocuments)
{
    const std::string json = encoded(sampleReport());
    const struct
    {
        const char* name;
        std::string document;
    } cases[] = {
        {"versionFour", replacingMember(json, "version", "4")},
        {"versionSix", replacingMember(json, "version", "6")},
        {"noteNotText", replacingMember(json, "note", "1")},
        {"dayNotText", replacingMember(json, "latestDay", "20260302")},
        {"scannedAtText", replacingMember(json, "scannedAt", "\"2026-03-02\"")},
        {"negativeSourceBytes", replacingMember(json, "sourceBytes", "-1")},
        {"fractionalCount", replacingMember(json, "codexFiles", "2.5")},
        {"recordsNotArray", replacingMember(json, "records", "{}")},
        {"recordKeyMissing", replaced(json, ",\"usInferenceEvents\":0}", "}")},
        {"recordQualityUnknown", replaced(json, "\"pricingQuality\":\"proxy\"", "\"pricingQuality\":\"other\"")},
        {"recordNegativeTokens", replaced(json, "\"tokens\":110", "\"tokens\":-110")},
        {"truncated", json.substr(0, json.size() - 1)},
        {"trailingContent", json + "x"},
        {"notJson", "report"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(decodeAnalyticsReport(c.document).has_value());
    }

    for (const char* key : {"version", "records", "scannedAt", "codexFiles", "claudeFiles", "sourceBytes",
                            "codexRawEvents", "codexUniqueRequests", "codexDuplicatesRemoved", "claudeRawEvents",
                            "claudeUniqueMessages", "claudeDuplicatesRemoved", "note"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(decodeAnalyticsReport(replacingMember(json, key, std::nullopt)).has_value());
    }
}

TEST(AnalyticsReportFile, writeThenReadFile)
{
    testing::TempHome home;
    const auto file = home.path() / AnalyticsReport::fileName;
    EXPECT_EQ(readAnalyticsReport(file), std::nullopt);

    ASSERT_TRUE(writeAnalyticsReport(file, sampleReport()).ok());
    EXPECT_EQ(readAnalyticsReport(file), sampleReport());

    home.write(AnalyticsReport::fileName, replacingMember(home.read(AnalyticsReport::fileName), "version", "4"));
    EXPECT_EQ(readAnalyticsReport(file), std::nullopt);

    auto broken = sampleReport();
    broken.records[0].costs.input = std::nan("");
    const auto failed = writeAnalyticsReport(file, broken);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().domain, "json");
    EXPECT_FALSE(writeAnalyticsReport(home.path() / "missing" / AnalyticsReport::fileName, sampleReport()).ok());
}

} // namespace
} // namespace tarnwick::analytics

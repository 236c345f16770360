#include "analytics/ReportSummary.h"

#include <gtest/gtest.h>

namespace tarnwick::analytics {
namespace {

using limits::ProviderKind;

std::string text(const AnalyticsReport& report)
{
    const auto json = platform::json::serialize(summary(report), {.sortKeys = true});
    EXPECT_TRUE(json.ok());
    return json.ok() ? *json : std::string();
}

UsageRecord record(ProviderKind provider, std::string model, std::uint64_t tokens, CostBreakdown costs)
{
    UsageRecord record;
    record.day = "2026-03-01";
    record.provider = provider;
    record.harness = std::string(limits::harnessName(provider));
    record.model = std::move(model);
    record.input = tokens;
    record.tokens = tokens;
    record.costs = costs;
    record.events = 1;
    return record;
}

TEST(ReportSummary, emptyReport)
{
    AnalyticsReport report;
    report.scannedAt = platform::Date::fromSinceReference(123.5);
    report.sourceBytes = 999;
    EXPECT_EQ(text(report), "{\"apiEquivalentUSD\":0,\"claudeDuplicatesRemoved\":0,\"claudeFiles\":0,"
                            "\"claudeRawEvents\":0,\"claudeUniqueMessages\":0,\"codexDuplicatesRemoved\":0,"
                            "\"codexFiles\":0,\"codexRawEvents\":0,\"codexUniqueRequests\":0,\"earliestDay\":null,"
                            "\"latestDay\":null,\"providers\":{},\"proxyModels\":[],\"reconciliationIssues\":[],"
                            "\"records\":0,\"tokens\":0,\"version\":5}");
}

TEST(ReportSummary, totalsCountsAndProviders)
{
    AnalyticsReport report;
    report.records = {record(ProviderKind::claude, "opus", 100, {0.5, 0.25, 0, 1}),
                      record(ProviderKind::codex, "gpt-5", 7, {0.125, 0, 0, 0}),
                      record(ProviderKind::claude, "sonnet", 20, {1, 0, 0, 0})};
    report.records[0].pricingQuality = PricingQuality::proxy;
    report.earliestDay = "2026-03-01";
    report.latestDay = "2026-03-09";
    report.codexFiles = 4;
    report.claudeFiles = 5;
    report.codexRawEvents = 3;
    report.codexUniqueRequests = 1;
    report.codexDuplicatesRemoved = 2;
    report.claudeRawEvents = 2;
    report.claudeUniqueMessages = 2;
    EXPECT_EQ(text(report), "{\"apiEquivalentUSD\":2.875,\"claudeDuplicatesRemoved\":0,\"claudeFiles\":5,"
                            "\"claudeRawEvents\":2,\"claudeUniqueMessages\":2,\"codexDuplicatesRemoved\":2,"
                            "\"codexFiles\":4,\"codexRawEvents\":3,\"codexUniqueRequests\":1,"
                            "\"earliestDay\":\"2026-03-01\",\"latestDay\":\"2026-03-09\",\"providers\":{"
                            "\"claude\":{\"apiEquivalentUSD\":2.75,\"records\":2,\"tokens\":120},"
                            "\"codex\":{\"apiEquivalentUSD\":0.125,\"records\":1,\"tokens\":7}},"
                            "\"proxyModels\":[\"opus\"],\"reconciliationIssues\":[],\"records\":3,\"tokens\":127,"
                            "\"version\":5}");
}

TEST(ReportSummary, onlyClaudeRecordsAndIssues)
{
    AnalyticsReport report;
    report.records = {record(ProviderKind::claude, "opus", 10, {1, 0, 0, 0})};
    report.records[0].day = "2026-3-1";
    report.claudeUniqueMessages = 1;
    report.claudeRawEvents = 1;
    const std::string json = text(report);
    EXPECT_NE(json.find("\"providers\":{\"claude\":{\"apiEquivalentUSD\":1,\"records\":1,\"tokens\":10}}"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"reconciliationIssues\":[\"invalid day key\"]"), std::string::npos) << json;
}

} // namespace
} // namespace tarnwick::analytics

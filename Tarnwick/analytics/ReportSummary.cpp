#include "analytics/ReportSummary.h"

#include <limits>

namespace tarnwick::analytics {

using platform::json::JsonValue;

namespace {

JsonValue optionalText(const std::optional<std::string>& text)
{
    return text ? JsonValue(*text) : JsonValue(nullptr);
}

JsonValue texts(const std::vector<std::string>& list)
{
    JsonValue array = JsonValue::array();
    for (const auto& text : list)
        array.push(text);
    return array;
}

} // namespace

JsonValue summary(const AnalyticsReport& report)
{
    JsonValue providers = JsonValue::object();
    for (const auto provider : limits::allProviderKinds) {
        std::uint64_t tokens = 0;
        double apiEquivalent = 0;
        std::int64_t records = 0;
        for (const auto& record : report.records) {
            if (record.provider != provider)
                continue;
            const std::uint64_t room = std::numeric_limits<std::uint64_t>::max() - tokens;
            tokens = record.tokens > room ? std::numeric_limits<std::uint64_t>::max() : tokens + record.tokens;
            apiEquivalent += record.apiEquivalent();
            ++records;
        }
        if (records == 0)
            continue;
        JsonValue totals = JsonValue::object();
        totals.set("tokens", tokens).set("apiEquivalentUSD", apiEquivalent).set("records", records);
        providers.set(std::string(limits::rawValue(provider)), std::move(totals));
    }

    JsonValue document = JsonValue::object();
    document.set("version", report.version)
        .set("earliestDay", optionalText(report.earliestDay))
        .set("latestDay", optionalText(report.latestDay))
        .set("tokens", report.totalTokens())
        .set("apiEquivalentUSD", report.totalAPIEquivalent())
        .set("records", static_cast<std::int64_t>(report.records.size()))
        .set("codexFiles", report.codexFiles)
        .set("claudeFiles", report.claudeFiles)
        .set("codexRawEvents", report.codexRawEvents)
        .set("codexUniqueRequests", report.codexUniqueRequests)
        .set("codexDuplicatesRemoved", report.codexDuplicatesRemoved)
        .set("claudeRawEvents", report.claudeRawEvents)
        .set("claudeUniqueMessages", report.claudeUniqueMessages)
        .set("claudeDuplicatesRemoved", report.claudeDuplicatesRemoved)
        .set("proxyModels", texts(report.proxyModels()))
        .set("reconciliationIssues", texts(report.reconciliationIssues()))
        .set("providers", std::move(providers));
    return document;
}

std::string summaryText(const AnalyticsReport& report)
{
    auto text = platform::json::serialize(summary(report), {.pretty = true, .sortKeys = true});
    return text ? std::move(*text) : std::string();
}

} // namespace tarnwick::analytics

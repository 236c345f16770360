#include "analytics/AnalyticsReport.h"

#include "analytics/LocalizedCompare.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <unordered_set>

namespace tarnwick::analytics {
namespace {

using limits::ProviderKind;

// Exact sums of 64-bit counts: no realistic number of records can overflow 128 bits.
__extension__ typedef __int128 Wide;
__extension__ typedef unsigned __int128 WideUnsigned;

constexpr std::uint64_t uint64Max = std::numeric_limits<std::uint64_t>::max();
constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();

std::int64_t clamped(Wide value)
{
    return value > int64Max ? int64Max : value < int64Min ? int64Min : static_cast<std::int64_t>(value);
}

// max(0, raw - unique), exactly; the result can exceed the signed 64-bit range only for absurd input.
Wide duplicates(std::int64_t raw, std::int64_t unique)
{
    const Wide difference = Wide{raw} - Wide{unique};
    return difference > 0 ? difference : 0;
}

WideUnsigned categorySum(const TokenCounters& counters)
{
    return WideUnsigned{counters.input} + counters.cached + counters.cacheWrite5m + counters.cacheWrite1h +
           counters.output;
}

// Characters as Unicode code points: UTF-8 bytes that do not continue a sequence.
std::size_t characterCount(std::string_view text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool hasCategories(const UsageRecord& record)
{
    return record.input != 0 || record.cached != 0 || record.cacheWrite5m != 0 || record.cacheWrite1h != 0 ||
           record.output != 0;
}

bool tokensMatchComponents(const UsageRecord& record)
{
    // Codex input already includes the cached tokens.
    const WideUnsigned components =
        record.provider == ProviderKind::codex
            ? WideUnsigned{record.input} + record.output
            : WideUnsigned{record.input} + record.cached + record.cacheWrite5m + record.cacheWrite1h + record.output;
    return components == record.tokens;
}

Wide eventSum(const std::vector<UsageRecord>& records, ProviderKind provider)
{
    Wide sum = 0;
    for (const auto& record : records) {
        if (record.provider == provider)
            sum += record.events;
    }
    return sum;
}

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b)
{
    return b > uint64Max - a ? uint64Max : a + b;
}

} // namespace

std::uint64_t AnalyticsReport::totalTokens() const
{
    std::uint64_t sum = 0;
    for (const auto& record : records)
        sum = saturatingAdd(sum, record.tokens);
    return sum;
}

double AnalyticsReport::totalAPIEquivalent() const
{
    double sum = 0;
    for (const auto& record : records)
        sum += record.apiEquivalent();
    return sum;
}

std::vector<std::string> AnalyticsReport::proxyModels() const
{
    std::set<std::string, std::less<>> models;
    for (const auto& record : records) {
        if (record.pricingQuality == PricingQuality::proxy)
            models.insert(record.model);
    }
    return {models.begin(), models.end()};
}

std::vector<std::string> AnalyticsReport::reconciliationIssues() const
{
    std::vector<std::string> issues;
    const auto anyRecord = [this](auto predicate) { return std::any_of(records.begin(), records.end(), predicate); };

    if (anyRecord([](const UsageRecord& r) { return characterCount(r.day) != 10; }))
        issues.emplace_back("invalid day key");

    if (anyRecord([](const UsageRecord& r) {
            const double value = r.apiEquivalent();
            return !std::isfinite(value) || value < 0;
        }))
        issues.emplace_back("invalid API value");

    if (anyRecord([](const UsageRecord& r) { return r.tokens == 0 && hasCategories(r); }))
        issues.emplace_back("zero total with nonzero token categories");

    // The records regrouped by provider must add up to the same total.
    std::uint64_t grouped = 0;
    for (const ProviderKind provider : limits::allProviderKinds) {
        for (const auto& record : records) {
            if (record.provider == provider)
                grouped = saturatingAdd(grouped, record.tokens);
        }
    }
    if (grouped != totalTokens())
        issues.emplace_back("provider token reconciliation failed");

    double componentSum = 0;
    for (const auto& record : records) {
        componentSum += record.costs.input;
        componentSum += record.costs.cached;
        componentSum += record.costs.cacheWrite;
        componentSum += record.costs.output;
    }
    const double total = totalAPIEquivalent();
    if (std::fabs(componentSum - total) > std::max(0.01, 1e-7 * total)) // NaN compares false: no issue
        issues.emplace_back("cost component reconciliation failed");

    if (Wide{claudeDuplicatesRemoved} != duplicates(claudeRawEvents, claudeUniqueMessages))
        issues.emplace_back("Claude deduplication reconciliation failed");
    if (Wide{codexDuplicatesRemoved} != duplicates(codexRawEvents, codexUniqueRequests))
        issues.emplace_back("Codex deduplication reconciliation failed");
    if (eventSum(records, ProviderKind::codex) != codexUniqueRequests)
        issues.emplace_back("Codex request count reconciliation failed");
    if (eventSum(records, ProviderKind::claude) != claudeUniqueMessages)
        issues.emplace_back("Claude message count reconciliation failed");

    if (anyRecord([](const UsageRecord& r) { return !tokensMatchComponents(r); }))
        issues.emplace_back("token component reconciliation failed");
    return issues;
}

AnalyticsReport makeReport(const AnalyticsIndex& index, std::span<const FileMetadata> codexFiles,
                           std::span<const FileMetadata> claudeFiles, std::uint64_t sourceBytes, platform::Date now)
{
    // 1. One copy of every Claude message across all files: the most tokens, then the later timestamp text.
    struct Kept
    {
        const ClaudeMessageUsage* message;
        const std::string* path;
    };
    std::map<std::string_view, Kept> merged;
    Wide claudeRaw = 0;
    for (const auto& [path, state] : index.claudeFiles) {
        claudeRaw += state.rawEvents;
        for (const auto& [identifier, message] : state.messages) {
            const auto [at, inserted] = merged.try_emplace(identifier, Kept{&message, &path});
            if (inserted)
                continue;
            const WideUnsigned stored = categorySum(at->second.message->counters);
            const WideUnsigned candidate = categorySum(message.counters);
            if (candidate > stored || (candidate == stored && at->second.message->timestamp < message.timestamp))
                at->second = Kept{&message, &path};
        }
    }

    // 2-3. The Codex records as aggregated by the scan, plus one record per kept Claude message.
    AnalyticsIndex::Map<UsageRecord> byId = index.codexRecords;
    std::unordered_set<std::string> sessionKeys;
    for (const auto& [identifier, kept] : merged) {
        const ClaudeMessageUsage& message = *kept.message;
        const bool newSession = sessionKeys.insert(*kept.path + "|" + message.day + "|" + message.model).second;
        UsageRecord record{
            .day = message.day,
            .provider = ProviderKind::claude,
            .harness = std::string(limits::harnessName(ProviderKind::claude)),
            .model = message.model,
            .input = message.counters.input,
            .cached = message.counters.cached,
            .cacheWrite5m = message.counters.cacheWrite5m,
            .cacheWrite1h = message.counters.cacheWrite1h,
            .output = message.counters.output,
            .tokens = message.counters.total,
            .costs = message.costs,
            .events = 1,
            .sessions = newSession ? 1 : 0,
            .pricingQuality = message.pricingQuality,
            .pricingReference = message.pricingReference,
            .longContextEvents = message.isLongContext ? 1 : 0,
            .fastEvents = message.isFast ? 1 : 0,
            .usInferenceEvents = message.isUSInference ? 1 : 0,
        };
        std::string id = record.id();
        if (const auto existing = byId.find(id); existing != byId.end())
            existing->second.add(record);
        else
            byId.emplace(std::move(id), std::move(record));
    }

    // 4. Sorted by day, provider raw value ("claude" first), then model as a file browser orders names.
    AnalyticsReport report;
    report.records.reserve(byId.size());
    for (auto& entry : byId)
        report.records.push_back(std::move(entry.second));
    std::stable_sort(report.records.begin(), report.records.end(), [](const UsageRecord& a, const UsageRecord& b) {
        if (a.day != b.day)
            return a.day < b.day;
        if (a.provider != b.provider)
            return limits::rawValue(a.provider) < limits::rawValue(b.provider);
        return localizedStandardLess(a.model, b.model);
    });

    // 5-6. Day range, time and counts.
    if (!report.records.empty()) {
        report.earliestDay = report.records.front().day;
        report.latestDay = report.records.back().day;
    }
    report.scannedAt = now;
    report.codexRawEvents = index.codexRawEvents;
    report.codexUniqueRequests = clamped(static_cast<Wide>(index.codexSignatures.size()));
    report.codexDuplicatesRemoved = clamped(duplicates(report.codexRawEvents, report.codexUniqueRequests));
    report.claudeRawEvents = clamped(claudeRaw);
    report.claudeUniqueMessages = clamped(static_cast<Wide>(merged.size()));
    report.claudeDuplicatesRemoved = clamped(duplicates(report.claudeRawEvents, report.claudeUniqueMessages));
    report.codexFiles = clamped(static_cast<Wide>(codexFiles.size()));
    report.claudeFiles = clamped(static_cast<Wide>(claudeFiles.size()));
    report.sourceBytes = sourceBytes;
    return report;
}

} // namespace tarnwick::analytics

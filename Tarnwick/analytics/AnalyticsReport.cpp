#include "analytics/AnalyticsReport.h"

#include "analytics/LocalizedCompare.h"
#include "platform/core/HashMix.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <set>
#include <unordered_map>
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

// Sorts by `identifier`, keeping the visiting order of equal ones. Identifiers share a long
// prefix ("msg_01"), so each is keyed by the eight bytes past it and only equal keys compare
// whole strings.
template <class T> void sortByIdentifier(std::vector<T>& items)
{
    if (items.size() < 2)
        return;
    const std::string_view first = items.front().identifier;
    std::size_t shared = first.size();
    for (const T& item : items) {
        const std::string_view id = item.identifier.substr(0, shared);
        shared = std::size_t(std::mismatch(id.begin(), id.end(), first.begin()).first - id.begin());
    }
    struct Keyed
    {
        std::uint64_t key;
        std::size_t visit;
    };
    std::vector<Keyed> keyed(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string_view id = items[i].identifier;
        std::uint64_t key = 0;
        for (std::size_t j = shared; j < shared + 8; ++j)
            key = (key << 8) | (j < id.size() ? static_cast<unsigned char>(id[j]) : 0u);
        keyed[i] = {key, i};
    }
    std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        if (a.key != b.key)
            return a.key < b.key;
        const int order = items[a.visit].identifier.compare(items[b.visit].identifier);
        return order != 0 ? order < 0 : a.visit < b.visit;
    });
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (const Keyed& k : keyed)
        sorted.push_back(items[k.visit]);
    items = std::move(sorted);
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
                           std::span<const FileMetadata> claudeFiles, std::uint64_t sourceBytes, platform::Date now,
                           const ClaudeMessageViews& undecoded)
{
    // 1. One copy of every Claude message across all files: the most tokens, then the later
    // timestamp text; on a full tie the first visited (files in path order) stays. A copy is a
    // decoded message (merged by its key in the index) or a view of an undecoded one.
    struct Kept
    {
        std::string_view identifier;
        const ClaudeMessageUsage* decoded;
        const ClaudeMessageView* view;
        const std::string* path;

        const TokenCounters& counters() const { return decoded ? decoded->counters : view->counters; }
        std::string_view timestamp() const { return decoded ? decoded->timestamp : view->timestamp; }
    };
    std::size_t messageCount = 0;
    for (const auto& [path, state] : index.claudeFiles) {
        const auto views = undecoded.find(path);
        messageCount += views != undecoded.end() ? views->second.size() : state.messages.size();
    }
    std::vector<Kept> merged; // every copy of every message in the order visited, then the kept ones
    merged.reserve(messageCount);
    Wide claudeRaw = 0;
    for (const auto& [path, state] : index.claudeFiles) {
        claudeRaw += state.rawEvents;
        if (const auto views = undecoded.find(path); views != undecoded.end()) {
            for (const ClaudeMessageView& view : views->second)
                merged.push_back(Kept{view.identifier, nullptr, &view, &path});
            continue;
        }
        for (const auto& [identifier, message] : state.messages)
            merged.push_back(Kept{identifier, &message, nullptr, &path});
    }
    // Sorted by identifier, the copies of one message stay in the order visited. Records add
    // their messages' costs in identifier order, so that every scan sums alike.
    sortByIdentifier(merged);
    std::size_t keptCount = 0;
    for (const Kept& copy : merged) {
        if (keptCount == 0 || merged[keptCount - 1].identifier != copy.identifier) {
            merged[keptCount++] = copy;
            continue;
        }
        Kept& kept = merged[keptCount - 1];
        const WideUnsigned stored = categorySum(kept.counters());
        const WideUnsigned candidate = categorySum(copy.counters());
        if (candidate > stored || (candidate == stored && kept.timestamp() < copy.timestamp()))
            kept = copy;
    }
    merged.resize(keptCount);

    // 2-3. The Codex records as aggregated by the scan, plus one record per kept Claude message.
    // Keys are built in reused buffers: only new records and sessions allocate.
    std::vector<UsageRecord> records;
    std::vector<std::string_view> ids; // each record's key, in step with `records`
    std::unordered_map<std::string_view, std::size_t> recordAt;
    std::deque<std::string> claudeIds; // the keys of Claude records, which the index does not hold
    records.reserve(index.codexRecords.size());
    for (const auto& [id, record] : index.codexRecords) {
        recordAt.emplace(id, records.size());
        records.push_back(record);
        ids.push_back(id);
    }
    // A Claude message's record by its day and model, and the sessions (a log's messages of one
    // record) seen: looked up by the message's own texts, so that only a new record builds its key.
    struct DayModel
    {
        std::string_view day;
        std::string_view model;
        bool operator==(const DayModel&) const = default;
    };
    struct DayModelHash
    {
        std::size_t operator()(const DayModel& k) const
        {
            return platform::hashMixed(std::hash<std::string_view>{}(k.day), std::hash<std::string_view>{}(k.model));
        }
    };
    std::unordered_map<DayModel, std::size_t, DayModelHash> recordOf;
    using Session = std::pair<const std::string*, std::size_t>; // log path, record
    struct SessionHash
    {
        std::size_t operator()(const Session& s) const
        {
            return platform::hashMixed(std::hash<const std::string*>{}(s.first), s.second);
        }
    };
    std::unordered_set<Session, SessionHash> sessions;
    std::string id;
    UsageRecord record{.provider = ProviderKind::claude,
                       .harness = std::string(limits::harnessName(ProviderKind::claude))};
    // A message that would carry its record's counts past the 64-bit range is left out as
    // unreadable, as the Codex fold leaves out such an event.
    std::int64_t unreadable = 0;
    for (const Kept& kept : merged) {
        const ClaudeMessageView message = kept.view ? *kept.view : ClaudeMessageView::of(*kept.decoded);
        record.day.assign(message.day);
        record.model.assign(message.model);
        record.input = message.counters.input;
        record.cached = message.counters.cached;
        record.cacheWrite5m = message.counters.cacheWrite5m;
        record.cacheWrite1h = message.counters.cacheWrite1h;
        record.output = message.counters.output;
        record.tokens = message.counters.total;
        record.costs = message.costs;
        record.events = 1;
        record.pricingQuality = message.pricingQuality;
        record.pricingReference.assign(message.pricingReference);
        record.longContextEvents = message.isLongContext ? 1 : 0;
        record.fastEvents = message.isFast ? 1 : 0;
        record.usInferenceEvents = message.isUSInference ? 1 : 0;
        const DayModel dayModel{message.day, message.model};
        std::optional<std::size_t> existing;
        if (const auto known = recordOf.find(dayModel); known != recordOf.end()) {
            existing = known->second;
        } else {
            id.assign(record.day).append("|").append(limits::rawValue(record.provider)).append("|");
            id.append(record.harness).append("|").append(record.model);
            if (const auto found = recordAt.find(id); found != recordAt.end()) {
                existing = found->second;
                recordOf.emplace(dayModel, *existing);
            }
        }
        if (existing && records[*existing].addOverflows(record)) {
            ++unreadable;
            continue;
        }
        record.sessions = sessions.emplace(kept.path, existing.value_or(records.size())).second ? 1 : 0;
        if (existing) {
            records[*existing].add(record);
            continue;
        }
        const std::string_view key = claudeIds.emplace_back(id);
        recordAt.emplace(key, records.size());
        recordOf.emplace(dayModel, records.size());
        records.push_back(record);
        ids.push_back(key);
    }

    // 4. Sorted by day, provider raw value ("claude" first), then model as a file browser orders
    // names; records that compare equal stay in key order.
    std::vector<std::size_t> order(records.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return ids[a] < ids[b]; });
    std::stable_sort(order.begin(), order.end(), [&](std::size_t left, std::size_t right) {
        const UsageRecord& a = records[left];
        const UsageRecord& b = records[right];
        if (a.day != b.day)
            return a.day < b.day;
        if (a.provider != b.provider)
            return limits::rawValue(a.provider) < limits::rawValue(b.provider);
        return localizedStandardLess(a.model, b.model);
    });
    AnalyticsReport report;
    report.records.reserve(records.size());
    for (const std::size_t at : order)
        report.records.push_back(std::move(records[at]));

    // 5-6. Day range, time and counts.
    if (!report.records.empty()) {
        report.earliestDay = report.records.front().day;
        report.latestDay = report.records.back().day;
    }
    report.scannedAt = now;
    report.codexRawEvents = index.codexRawEvents;
    report.codexUniqueRequests = clamped(static_cast<Wide>(index.codexSignatures.size()));
    report.codexDuplicatesRemoved = clamped(duplicates(report.codexRawEvents, report.codexUniqueRequests));
    report.claudeRawEvents = clamped(claudeRaw - unreadable);
    report.claudeUniqueMessages = clamped(static_cast<Wide>(merged.size()) - unreadable);
    report.claudeDuplicatesRemoved = clamped(duplicates(report.claudeRawEvents, report.claudeUniqueMessages));
    report.codexFiles = clamped(static_cast<Wide>(codexFiles.size()));
    report.claudeFiles = clamped(static_cast<Wide>(claudeFiles.size()));
    report.sourceBytes = sourceBytes;
    return report;
}

} // namespace tarnwick::analytics

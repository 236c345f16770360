#include "analytics/DashboardCalculator.h"

#include "analytics/DashboardCalendar.h"
#include "analytics/LocalizedCompare.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <unordered_map>

namespace tarnwick::analytics {
namespace {

using limits::ProviderKind;
namespace Calendar = DashboardCalendar;

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b)
{
    return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return sum;
}

// Whether a record's day key parses; the records come sorted by day, so the last answer is kept.
class DayKeyCheck
{
public:
    bool parses(std::string_view key)
    {
        if (!m_checked || key != m_key) {
            m_key = key;
            m_parses = Calendar::dayNumber(key).has_value();
            m_checked = true;
        }
        return m_parses;
    }

private:
    std::string_view m_key;
    bool m_parses = false;
    bool m_checked = false;
};

struct TextHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

// The running totals of one provider, harness and model.
struct ModelAccumulator
{
    ModelSummary summary;
    std::vector<std::string_view> references; // distinct, in first-seen order
};

void addInto(ModelSummary& into, const ModelSummary& part)
{
    into.tokens = saturatingAdd(into.tokens, part.tokens);
    into.apiEquivalent += part.apiEquivalent;
    into.costs.add(part.costs);
    into.events = saturatingAdd(into.events, part.events);
    into.sessions = saturatingAdd(into.sessions, part.sessions);
    into.input = saturatingAdd(into.input, part.input);
    into.cached = saturatingAdd(into.cached, part.cached);
    into.cacheWrite = saturatingAdd(into.cacheWrite, part.cacheWrite);
    into.output = saturatingAdd(into.output, part.output);
    if (part.pricingQuality == PricingQuality::proxy)
        into.pricingQuality = PricingQuality::proxy;
}

double shareOf(std::uint64_t tokens, std::uint64_t totalTokens)
{
    return totalTokens == 0 ? 0 : static_cast<double>(tokens) / static_cast<double>(totalTokens);
}

} // namespace

DashboardSnapshot DashboardCalculator::make(const AnalyticsReport& report, const limits::LimitsState& limits,
                                            ProviderFilter providerFilter, HistoryRange range, platform::Date now)
{
    return make(std::make_shared<const AnalyticsReport>(report), limits, providerFilter, range, now);
}

DashboardSnapshot DashboardCalculator::make(std::shared_ptr<const AnalyticsReport> shared,
                                            const limits::LimitsState& limits, ProviderFilter providerFilter,
                                            HistoryRange range, platform::Date now)
{
    if (!shared)
        shared = std::make_shared<const AnalyticsReport>();
    const AnalyticsReport& report = *shared;
    const Calendar::DayNumber today = Calendar::dayNumber(now);

    // The first and last parseable day of the selected providers' records.
    std::string_view earliestKey;
    std::string_view latestKey;
    DayKeyCheck check;
    for (const UsageRecord& record : report.records) {
        if (!includes(providerFilter, record.provider) || !check.parses(record.day))
            continue;
        if (earliestKey.empty() || record.day < earliestKey)
            earliestKey = record.day;
        if (latestKey.empty() || record.day > latestKey)
            latestKey = record.day;
    }
    const Calendar::DayNumber earliest = earliestKey.empty() ? today : *Calendar::dayNumber(earliestKey);
    const Calendar::DayNumber latest = latestKey.empty() ? today : *Calendar::dayNumber(latestKey);

    Calendar::DayNumber endDay = latest;
    Calendar::DayNumber startDay = earliest;
    if (const std::optional<int> days = dayCount(range)) {
        endDay = today;
        startDay = endDay - (*days - 1) >= Calendar::firstDay ? endDay - (*days - 1) : endDay;
    }

    DashboardSnapshot snapshot;
    snapshot.providerFilter = providerFilter;
    snapshot.historyRange = range;
    snapshot.startDate = Calendar::dayStart(startDay);
    snapshot.endDate = Calendar::dayStart(endDay);

    // Day texts compare as strings: a text that does not parse still counts when it sorts inside.
    const std::string startKey = Calendar::dayKey(startDay);
    const std::string endKey = Calendar::dayKey(endDay);
    const auto inPeriod = [&](const UsageRecord& record) {
        return includes(providerFilter, record.provider) && record.day >= startKey && record.day <= endKey;
    };
    snapshot.records.reserve(
        static_cast<std::size_t>(std::count_if(report.records.begin(), report.records.end(), inPeriod)));
    for (const UsageRecord& record : report.records) {
        if (inPeriod(record))
            snapshot.records.push_back(record);
    }

    for (const UsageRecord& record : snapshot.records) {
        snapshot.totalTokens = saturatingAdd(snapshot.totalTokens, record.tokens);
        snapshot.apiEquivalent += record.apiEquivalent();
    }

    const UseSpans spans = spansOfUse(report);
    snapshot.planAssumptions =
        planCosts(spans, limits, providers(providerFilter), snapshot.startDate, snapshot.endDate);
    std::stable_sort(snapshot.planAssumptions.begin(), snapshot.planAssumptions.end(),
                     [](const PlanAssumption& a, const PlanAssumption& b) {
                         return limits::rawValue(a.provider) < limits::rawValue(b.provider);
                     });
    for (const PlanAssumption& assumption : snapshot.planAssumptions)
        snapshot.planEquivalent += assumption.cost;

    snapshot.daily =
        dailyPoints(snapshot.records, snapshot.startDate, snapshot.endDate, snapshot.planAssumptions, spans);
    snapshot.models = modelSummaries(snapshot.records, snapshot.totalTokens);
    snapshot.displayModels = collapsedModels(snapshot.models, snapshot.totalTokens);
    snapshot.heatmap = heatmapPoints(snapshot.records, snapshot.endDate);

    for (const UsageRecord& record : snapshot.records) {
        if (record.pricingQuality == PricingQuality::proxy)
            snapshot.proxyModels.push_back(record.model);
    }
    std::sort(snapshot.proxyModels.begin(), snapshot.proxyModels.end());
    snapshot.proxyModels.erase(std::unique(snapshot.proxyModels.begin(), snapshot.proxyModels.end()),
                               snapshot.proxyModels.end());

    const double abovePlan = snapshot.apiEquivalent - snapshot.planEquivalent;
    snapshot.valueAbovePlan = abovePlan >= 0 ? abovePlan : 0;
    snapshot.report = std::move(shared);
    return snapshot;
}

DashboardCalculator::UseSpans DashboardCalculator::spansOfUse(const AnalyticsReport& report)
{
    std::array<std::string_view, 2> firstKeys;
    std::array<std::string_view, 2> lastKeys;
    DayKeyCheck check;
    for (const UsageRecord& record : report.records) {
        if (!check.parses(record.day))
            continue;
        const auto index = static_cast<std::size_t>(record.provider);
        if (firstKeys[index].empty() || record.day < firstKeys[index])
            firstKeys[index] = record.day;
        if (lastKeys[index].empty() || record.day > lastKeys[index])
            lastKeys[index] = record.day;
    }
    UseSpans spans;
    for (std::size_t index = 0; index < spans.size(); ++index) {
        if (!firstKeys[index].empty())
            spans[index] = UseSpan{Calendar::dayStart(*Calendar::dayNumber(firstKeys[index])),
                                   Calendar::dayStart(*Calendar::dayNumber(lastKeys[index]))};
    }
    return spans;
}

std::vector<ModelSummary> DashboardCalculator::modelSummaries(std::span<const UsageRecord> records,
                                                              std::uint64_t totalTokens)
{
    std::vector<ModelAccumulator> groups;
    std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> indexByKey;
    std::string key;
    for (const UsageRecord& record : records) {
        key.assign(limits::rawValue(record.provider));
        key += '|';
        key += record.harness;
        key += '|';
        key += record.model;
        auto found = indexByKey.find(std::string_view(key));
        if (found == indexByKey.end()) {
            found = indexByKey.emplace(key, groups.size()).first;
            ModelAccumulator& created = groups.emplace_back();
            created.summary.provider = record.provider;
            created.summary.harness = record.harness;
            created.summary.model = record.model;
        }
        ModelAccumulator& group = groups[found->second];
        ModelSummary& summary = group.summary;
        summary.tokens = saturatingAdd(summary.tokens, record.tokens);
        summary.apiEquivalent += record.apiEquivalent();
        summary.costs.add(record.costs);
        summary.events = saturatingAdd(summary.events, record.events);
        summary.sessions = saturatingAdd(summary.sessions, record.sessions);
        summary.input = saturatingAdd(summary.input, record.input);
        summary.cached = saturatingAdd(summary.cached, record.cached);
        summary.cacheWrite = saturatingAdd(summary.cacheWrite, saturatingAdd(record.cacheWrite5m, record.cacheWrite1h));
        summary.output = saturatingAdd(summary.output, record.output);
        if (std::find(group.references.begin(), group.references.end(), record.pricingReference) ==
            group.references.end())
            group.references.push_back(record.pricingReference);
        if (record.pricingQuality == PricingQuality::proxy)
            summary.pricingQuality = PricingQuality::proxy;
    }

    std::vector<ModelSummary> summaries;
    summaries.reserve(groups.size());
    for (ModelAccumulator& group : groups) {
        std::sort(group.references.begin(), group.references.end());
        for (std::size_t i = 0; i < group.references.size(); ++i) {
            if (i > 0)
                group.summary.pricingReference += ", ";
            group.summary.pricingReference += group.references[i];
        }
        group.summary.share = shareOf(group.summary.tokens, totalTokens);
        summaries.push_back(std::move(group.summary));
    }
    std::stable_sort(summaries.begin(), summaries.end(), [](const ModelSummary& a, const ModelSummary& b) {
        if (a.tokens != b.tokens)
            return a.tokens > b.tokens;
        return localizedStandardLess(a.model, b.model);
    });
    return summaries;
}

std::vector<ModelSummary> DashboardCalculator::collapsedModels(const std::vector<ModelSummary>& models,
                                                               std::uint64_t totalTokens)
{
    constexpr std::size_t foldFrom = 7;
    constexpr std::size_t alwaysKept = 5;
    constexpr double minimumShare = 0.002;
    if (models.size() < foldFrom)
        return models;

    std::vector<ModelSummary> kept(models.begin(), models.begin() + alwaysKept);
    for (const ProviderKind kind : limits::allProviderKinds) {
        const bool shown =
            std::any_of(kept.begin(), kept.end(), [kind](const ModelSummary& model) { return model.provider == kind; });
        if (shown)
            continue;
        const auto candidate = std::find_if(models.begin(), models.end(), [kind](const ModelSummary& model) {
            return model.provider == kind && model.share >= minimumShare;
        });
        if (candidate != models.end())
            kept.push_back(*candidate);
    }

    std::vector<std::string> keptIds;
    for (const ModelSummary& model : kept)
        keptIds.push_back(model.id());
    std::vector<const ModelSummary*> rest;
    for (const ModelSummary& model : models) {
        if (std::find(keptIds.begin(), keptIds.end(), model.id()) == keptIds.end())
            rest.push_back(&model);
    }
    if (rest.empty())
        return kept;

    ModelSummary folded;
    folded.provider = rest.front()->provider;
    for (const ModelSummary* model : rest) {
        if (model->provider != folded.provider)
            folded.provider = std::nullopt;
        addInto(folded, *model);
    }
    folded.harness = folded.provider ? std::string(limits::harnessName(*folded.provider)) : std::string("Mixed");
    folded.model = std::string(ModelSummary::foldedPrefix) + std::to_string(rest.size()) + " models)";
    folded.share = shareOf(folded.tokens, totalTokens);
    folded.pricingReference = "Multiple price references";
    kept.push_back(std::move(folded));
    return kept;
}

} // namespace tarnwick::analytics

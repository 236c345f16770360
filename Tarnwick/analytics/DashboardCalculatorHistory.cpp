// The figures computed beside the snapshot: the history pane's day rows, the last week's summary
// and one model's daily series.
#include "analytics/DashboardCalculator.h"
#include "analytics/DashboardCalendar.h"
#include "analytics/TarnwickFormat.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace tarnwick::analytics {
namespace {

using limits::ProviderKind;
namespace Calendar = DashboardCalendar;

constexpr double daysPerYear = 365.2425;

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b)
{
    return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// The records of each day, in the order the days first appear.
template <typename Totals> class DayGroups
{
public:
    Totals& operator[](std::string_view day)
    {
        const auto [found, inserted] = m_indexByDay.try_emplace(day, m_groups.size());
        if (inserted)
            m_groups.emplace_back(day, Totals{});
        return m_groups[found->second].second;
    }

    std::vector<std::pair<std::string_view, Totals>>& groups() { return m_groups; }

private:
    std::unordered_map<std::string_view, std::size_t> m_indexByDay;
    std::vector<std::pair<std::string_view, Totals>> m_groups;
};

struct DayUsage
{
    std::uint64_t tokens = 0;
    std::uint64_t codexTokens = 0;
    std::uint64_t claudeTokens = 0;
    double worth = 0;
    std::vector<std::pair<std::string_view, std::uint64_t>> tokensByModel; // in first-seen order
};

} // namespace

std::vector<DashboardCalculator::DayRow> DashboardCalculator::dailyHistory(const AnalyticsReport& report, int limit)
{
    std::vector<DayRow> rows;
    if (limit <= 0)
        return rows;

    DayGroups<DayUsage> days;
    for (const UsageRecord& record : report.records) {
        DayUsage& usage = days[record.day];
        usage.tokens = saturatingAdd(usage.tokens, record.tokens);
        std::uint64_t& providerTokens = record.provider == ProviderKind::codex ? usage.codexTokens : usage.claudeTokens;
        providerTokens = saturatingAdd(providerTokens, record.tokens);
        usage.worth += record.apiEquivalent();
        auto model = std::find_if(usage.tokensByModel.begin(), usage.tokensByModel.end(),
                                  [&record](const auto& entry) { return entry.first == record.model; });
        if (model == usage.tokensByModel.end())
            usage.tokensByModel.emplace_back(record.model, record.tokens);
        else
            model->second = saturatingAdd(model->second, record.tokens);
    }

    for (const auto& [key, usage] : days.groups()) {
        const std::optional<Calendar::DayNumber> day = Calendar::dayNumber(key);
        if (!day || usage.tokens == 0)
            continue;
        DayRow& row = rows.emplace_back();
        row.date = Calendar::dayStart(*day);
        row.dayKey = std::string(key);
        row.tokens = usage.tokens;
        row.worth = usage.worth;
        // The first model to reach the largest sum wins a tie.
        const auto top = std::max_element(usage.tokensByModel.begin(), usage.tokensByModel.end(),
                                          [](const auto& a, const auto& b) { return a.second < b.second; });
        row.topModel = TarnwickFormat::modelDisplayName(top->first);
        row.dominantProvider = dominantProvider(usage.codexTokens, usage.claudeTokens);
    }

    std::sort(rows.begin(), rows.end(), [](const DayRow& a, const DayRow& b) { return a.dayKey > b.dayKey; });
    if (rows.size() > static_cast<std::size_t>(limit))
        rows.resize(static_cast<std::size_t>(limit));
    return rows;
}

DashboardCalculator::WeekSummary DashboardCalculator::weekSummary(const AnalyticsReport& report,
                                                                  std::span<const PlanAssumption> planAssumptions,
                                                                  platform::Date now)
{
    const Calendar::DayNumber today = Calendar::dayNumber(now);
    const std::string startKey = Calendar::dayKey(today - 6 >= Calendar::firstDay ? today - 6 : today);

    WeekSummary summary;
    DayGroups<double> worthByDay;
    for (const UsageRecord& record : report.records) {
        if (record.day < startKey)
            continue;
        summary.apiEquivalent += record.apiEquivalent();
        worthByDay[record.day] += record.apiEquivalent();
    }

    double dailyPlan = 0;
    for (const PlanAssumption& assumption : planAssumptions)
        dailyPlan += assumption.monthlyUSD * 12 / daysPerYear;
    summary.planCost = 7 * dailyPlan;

    // The first day to reach the largest value wins a tie.
    const auto& groups = worthByDay.groups();
    const auto busiest = std::max_element(groups.begin(), groups.end(),
                                          [](const auto& a, const auto& b) { return a.second < b.second; });
    if (busiest != groups.end()) {
        if (const std::optional<Calendar::DayNumber> day = Calendar::dayNumber(busiest->first))
            summary.busiestDay = Calendar::shortWeekdayName(*day);
    }
    return summary;
}

std::vector<DailyValuePoint> DashboardCalculator::modelDaily(const ModelSummary& model,
                                                             const DashboardSnapshot& snapshot, int days)
{
    const platform::Date end = snapshot.endDate;
    const platform::Date start = Calendar::addingDays(end, 1 - static_cast<std::int64_t>(days)).value_or(end);
    const std::string startKey = Calendar::dayKey(Calendar::dayNumber(start));

    struct DaySums
    {
        double codexAPI = 0;
        double claudeAPI = 0;
        std::uint64_t tokens = 0;
    };
    std::unordered_map<std::string_view, DaySums> sumsByDay;
    for (const UsageRecord& record : snapshot.records) {
        if (record.day < startKey || record.model != model.model ||
            (model.provider && record.provider != model.provider))
            continue;
        DaySums& sums = sumsByDay[record.day];
        (record.provider == ProviderKind::codex ? sums.codexAPI : sums.claudeAPI) += record.apiEquivalent();
        sums.tokens = saturatingAdd(sums.tokens, record.tokens);
    }

    std::vector<DailyValuePoint> points;
    for (platform::Date cursor = start; cursor <= end;) {
        DailyValuePoint& point = points.emplace_back();
        point.date = cursor;
        point.day = Calendar::dayKey(Calendar::dayNumber(cursor));
        if (const auto found = sumsByDay.find(point.day); found != sumsByDay.end()) {
            point.codexAPI = found->second.codexAPI;
            point.claudeAPI = found->second.claudeAPI;
            point.tokens = found->second.tokens;
        }
        cursor = Calendar::addingDays(cursor, 1).value_or(end.adding(86400));
    }
    return points;
}

} // namespace tarnwick::analytics

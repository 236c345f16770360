// The activity heatmap: twelve weeks of local days, from the start of the week that holds the day
// 83 days before the end through the end day, each lit by its share of the busiest day's tokens.
#include "analytics/DashboardCalculator.h"
#include "analytics/DashboardCalendar.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_map>

namespace tarnwick::analytics {
namespace {

using limits::ProviderKind;
namespace Calendar = DashboardCalendar;

constexpr std::int64_t daysBack = 83;

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b)
{
    return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

struct DayTotals
{
    std::uint64_t tokens = 0;
    std::uint64_t codexTokens = 0;
    std::uint64_t claudeTokens = 0;
    double apiEquivalent = 0;
};

} // namespace

std::vector<HeatmapDay> DashboardCalculator::heatmapPoints(std::span<const UsageRecord> records, platform::Date ending)
{
    const Calendar::DayNumber endDay = Calendar::dayNumber(ending);
    const Calendar::DayNumber back = endDay - daysBack >= Calendar::firstDay ? endDay - daysBack : endDay;
    const Calendar::DayNumber startDay = Calendar::startOfWeek(back).value_or(back);

    const std::string startKey = Calendar::dayKey(startDay);
    const std::string endKey = Calendar::dayKey(endDay);
    std::unordered_map<std::string_view, DayTotals> totalsByDay;
    for (const UsageRecord& record : records) {
        if (record.day < startKey || record.day > endKey)
            continue;
        DayTotals& totals = totalsByDay[record.day];
        totals.tokens = saturatingAdd(totals.tokens, record.tokens);
        std::uint64_t& providerTokens =
            record.provider == ProviderKind::codex ? totals.codexTokens : totals.claudeTokens;
        providerTokens = saturatingAdd(providerTokens, record.tokens);
        totals.apiEquivalent += record.apiEquivalent();
    }
    std::uint64_t maxTokens = 0;
    for (const auto& [day, totals] : totalsByDay)
        maxTokens = std::max(maxTokens, totals.tokens);

    std::vector<HeatmapDay> days;
    if (endDay < startDay)
        return days;
    days.reserve(static_cast<std::size_t>(endDay - startDay + 1));
    for (Calendar::DayNumber day = startDay; day <= endDay; ++day) {
        HeatmapDay& cell = days.emplace_back();
        cell.date = Calendar::dayStart(day);
        cell.day = Calendar::dayKey(day);
        if (const auto found = totalsByDay.find(cell.day); found != totalsByDay.end()) {
            const DayTotals& totals = found->second;
            cell.tokens = totals.tokens;
            cell.apiEquivalent = totals.apiEquivalent;
            cell.dominantProvider = dominantProvider(totals.codexTokens, totals.claudeTokens);
            if (maxTokens > 0)
                cell.intensity = std::sqrt(static_cast<double>(totals.tokens) / static_cast<double>(maxTokens));
        }
    }
    return days;
}

} // namespace tarnwick::analytics

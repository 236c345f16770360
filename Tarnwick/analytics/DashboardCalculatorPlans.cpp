// The plan side of the dashboard: which subscription each provider is assumed to pay for over the
// period, and the day-by-day series of API value against plan dollars.
#include "analytics/DashboardCalculator.h"
#include "analytics/DashboardCalendar.h"
#include "analytics/PlanMath.h"
#include "platform/text/UnicodeText.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <unordered_map>

namespace tarnwick::analytics {
namespace {

using platform::lowercased;

using limits::ProviderKind;
namespace Calendar = DashboardCalendar;

// Monthly dollars spread over an average Gregorian year's days.
constexpr double daysPerYear = 365.2425;

// The monthly price behind a live plan label; none for a label that names no paid plan.
std::optional<double> monthlyPrice(ProviderKind provider, std::string_view label)
{
    const std::string lower = lowercased(label);
    if (lower.empty() || lower.find("detect") != std::string::npos || lower == "subscription" || lower == "free")
        return std::nullopt;
    struct Rule
    {
        std::string_view needle;
        double monthly;
    };
    // Tried in order; the first match decides ("Max 20×" is caught by "20" before "max").
    static constexpr Rule claudeRules[] = {{"20", 200}, {"5", 100}, {"max", 100}, {"pro", 20}};
    static constexpr Rule codexRules[] = {{"plus", 20}, {"business", 30}, {"team", 30}, {"pro", 200}};
    for (const Rule& rule :
         provider == ProviderKind::claude ? std::span<const Rule>(claudeRules) : std::span<const Rule>(codexRules)) {
        if (lower.find(rule.needle) != std::string::npos)
            return rule.monthly;
    }
    return std::nullopt;
}

struct DaySums
{
    double codexAPI = 0;
    double claudeAPI = 0;
    std::uint64_t tokens = 0;
};

} // namespace

std::vector<PlanAssumption> DashboardCalculator::planCosts(const UseSpans& spans, const limits::LimitsState& limits,
                                                           std::span<const ProviderKind> providers,
                                                           platform::Date selectionStart, platform::Date selectionEnd)
{
    std::vector<PlanAssumption> assumptions;
    for (const ProviderKind provider : providers) {
        const std::optional<UseSpan>& span = spans[static_cast<std::size_t>(provider)];
        if (!span)
            continue;
        const platform::Date coveredStart = std::max(span->first, selectionStart);
        const platform::Date coveredEnd = std::min(span->last, selectionEnd);
        if (coveredEnd < coveredStart)
            continue;
        const std::int64_t coveredDays = Calendar::dayNumber(coveredEnd) - Calendar::dayNumber(coveredStart) + 1;

        std::string plan = limits[provider].plan;
        const std::optional<double> monthly = monthlyPrice(provider, plan);
        if (!monthly)
            continue;
        assumptions.push_back(
            {provider, std::move(plan), *monthly, coveredDays, PlanMath::cost(*monthly, coveredDays)});
    }
    return assumptions;
}

std::vector<DailyValuePoint> DashboardCalculator::dailyPoints(std::span<const UsageRecord> records,
                                                              platform::Date start, platform::Date end,
                                                              std::span<const PlanAssumption> planAssumptions,
                                                              const UseSpans& spans)
{
    std::vector<DailyValuePoint> points;
    if (end < start)
        return points;

    std::unordered_map<std::string_view, DaySums> sumsByDay;
    for (const UsageRecord& record : records) {
        DaySums& sums = sumsByDay[record.day];
        (record.provider == ProviderKind::codex ? sums.codexAPI : sums.claudeAPI) += record.apiEquivalent();
        sums.tokens = record.tokens > std::numeric_limits<std::uint64_t>::max() - sums.tokens
                          ? std::numeric_limits<std::uint64_t>::max()
                          : sums.tokens + record.tokens;
    }

    const Calendar::DayNumber firstDay = Calendar::dayNumber(start);
    const Calendar::DayNumber lastDay = Calendar::dayNumber(end);

    // Each assumption counts on the days of its provider's span that lie in the period, exactly
    // the days planCosts counted.
    struct PlanDays
    {
        Calendar::DayNumber from;
        Calendar::DayNumber through;
        double daily;
    };
    std::vector<PlanDays> planDays;
    for (const PlanAssumption& assumption : planAssumptions) {
        const std::optional<UseSpan>& span = spans[static_cast<std::size_t>(assumption.provider)];
        if (!span)
            continue;
        planDays.push_back({std::max(Calendar::dayNumber(span->first), firstDay),
                            std::min(Calendar::dayNumber(span->last), lastDay),
                            assumption.monthlyUSD * 12 / daysPerYear});
    }

    points.reserve(static_cast<std::size_t>(lastDay - firstDay + 1));
    double cumulativeAPI = 0;
    double cumulativePlan = 0;
    for (Calendar::DayNumber day = firstDay; day <= lastDay; ++day) {
        DailyValuePoint& point = points.emplace_back();
        point.date = Calendar::dayStart(day);
        point.day = Calendar::dayKey(day);
        if (const auto found = sumsByDay.find(point.day); found != sumsByDay.end()) {
            point.codexAPI = found->second.codexAPI;
            point.claudeAPI = found->second.claudeAPI;
            point.tokens = found->second.tokens;
        }
        for (const PlanDays& plan : planDays) {
            if (plan.from <= day && day <= plan.through)
                point.dailyPlan += plan.daily;
        }
        cumulativeAPI += point.codexAPI + point.claudeAPI;
        cumulativePlan += point.dailyPlan;
        point.cumulativeAPI = cumulativeAPI;
        point.cumulativePlan = cumulativePlan;
    }
    return points;
}

} // namespace tarnwick::analytics

#pragma once

// Every figure the dashboard shows, computed from the saved analytics report and the live limits:
// the snapshot for a provider filter and a period, the day-by-day history, the last week's
// summary and one model's daily series. Stateless; the results depend only on the arguments, the
// local time zone and ICU's default locale (first weekday, weekday names).
#include "analytics/AnalyticsReport.h"
#include "analytics/DailyValuePoint.h"
#include "analytics/DashboardSnapshot.h"
#include "analytics/HeatmapDay.h"
#include "analytics/HistoryRange.h"
#include "analytics/ModelSummary.h"
#include "analytics/PlanAssumption.h"
#include "analytics/ProviderFilter.h"
#include "analytics/UsageRecord.h"
#include "limits/LimitsState.h"
#include "limits/ProviderKind.h"
#include "platform/clock/Date.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tarnwick::analytics {

class DashboardCalculator
{
public:
    // One day of the history pane.
    struct DayRow
    {
        platform::Date date; // start of the local day
        std::string dayKey;  // "yyyy-MM-dd"
        std::uint64_t tokens = 0;
        double worth = 0;                                     // US dollars at API prices
        std::optional<std::string> topModel;                  // display name of the model with the most tokens
        std::optional<limits::ProviderKind> dominantProvider; // more tokens, Codex on a tie; none without tokens

        const std::string& id() const { return dayKey; }

        bool operator==(const DayRow&) const = default;
    };

    // The last seven local days against seven days of the assumed plans.
    struct WeekSummary
    {
        double apiEquivalent = 0;              // US dollars at API prices
        double planCost = 0;                   // seven days of the plans' monthly prices
        std::optional<std::string> busiestDay; // short weekday name of the most valuable day

        bool operator==(const WeekSummary&) const = default;
    };

    DashboardCalculator() = delete;

    // The dashboard for the selected providers over the range, with "today" the local day of
    // `now`. Cannot fail: without records the period is today (for `all`) or the range's days
    // ending today, and every figure is 0. The snapshot shares the report (a null report counts
    // as an empty one).
    static DashboardSnapshot make(std::shared_ptr<const AnalyticsReport> report, const limits::LimitsState& limits,
                                  ProviderFilter providerFilter, HistoryRange range, platform::Date now);
    // The same with a copy of the report.
    static DashboardSnapshot make(const AnalyticsReport& report, const limits::LimitsState& limits,
                                  ProviderFilter providerFilter, HistoryRange range, platform::Date now);

    // One row per day of the report with tokens, newest first, at most `limit` (none when limit is
    // 0 or less). Days whose key does not parse are left out.
    static std::vector<DayRow> dailyHistory(const AnalyticsReport& report, int limit = 90);

    // The records of the local day of `now`, the six days before it and any later day; the plan
    // cost of seven days at the assumptions' monthly prices.
    static WeekSummary weekSummary(const AnalyticsReport& report, std::span<const PlanAssumption> planAssumptions,
                                   platform::Date now);

    // The model's value on each of the snapshot's last `days` days, oldest first, its plan fields
    // 0. A summary without a provider gathers the model's records of both providers.
    static std::vector<DailyValuePoint> modelDaily(const ModelSummary& model, const DashboardSnapshot& snapshot,
                                                   int days = 7);

private:
    // The first and last parseable day of each provider's records in the whole report, indexed
    // by ProviderKind; none for a provider without any.
    struct UseSpan
    {
        platform::Date first;
        platform::Date last;
    };
    using UseSpans = std::array<std::optional<UseSpan>, 2>;

    static UseSpans spansOfUse(const AnalyticsReport& report);
    static std::vector<PlanAssumption> planCosts(const UseSpans& spans, const limits::LimitsState& limits,
                                                 std::span<const limits::ProviderKind> providers,
                                                 platform::Date selectionStart, platform::Date selectionEnd);
    static std::vector<DailyValuePoint> dailyPoints(std::span<const UsageRecord> records, platform::Date start,
                                                    platform::Date end, std::span<const PlanAssumption> planAssumptions,
                                                    const UseSpans& spans);
    static std::vector<ModelSummary> modelSummaries(std::span<const UsageRecord> records, std::uint64_t totalTokens);
    static std::vector<ModelSummary> collapsedModels(const std::vector<ModelSummary>& models,
                                                     std::uint64_t totalTokens);
    static std::vector<HeatmapDay> heatmapPoints(std::span<const UsageRecord> records, platform::Date ending);

    // The provider with more tokens, Codex on a tie; none when neither has any.
    static std::optional<limits::ProviderKind> dominantProvider(std::uint64_t codexTokens, std::uint64_t claudeTokens)
    {
        if (codexTokens == 0 && claudeTokens == 0)
            return std::nullopt;
        return codexTokens < claudeTokens ? limits::ProviderKind::claude : limits::ProviderKind::codex;
    }
};

} // namespace tarnwick::analytics

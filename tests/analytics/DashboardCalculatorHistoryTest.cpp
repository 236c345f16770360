#include "DashboardFixtures.h"
#include "analytics/DashboardCalculator.h"
#include "analytics/DashboardCalendar.h"

#include <gtest/gtest.h>

namespace tarnwick::analytics {
namespace {

using namespace testing;
using DayRow = DashboardCalculator::DayRow;
using WeekSummary = DashboardCalculator::WeekSummary;

TEST(DashboardCalculatorHistory, dayRowsNewestFirst)
{
    UsageRecord zeroTokens = record("2026-08-03", ProviderKind::codex, "gpt-5", 0, 5); // worth without tokens
    const AnalyticsReport report = reportOf({
        record("2026-08-01", ProviderKind::codex, "gpt-5.3-codex", 200, 2),
        record("2026-08-01", ProviderKind::claude, "claude-sonnet-4-5-20250929", 250, 3),
        record("2026-08-01", ProviderKind::claude, "gpt-5.3-codex", 100, 0.5), // the model's tokens add up: 300
        record("2026-08-02", ProviderKind::codex, "gpt-5", 300, 1),
        record("2026-08-02", ProviderKind::claude, "claude-opus-4", 300, 1), zeroTokens,
        record("2026-08-04", ProviderKind::claude, "claude-3-5-haiku-latest", 1, 0.001),
        record("2026-8-5", ProviderKind::codex, "gpt-5", 100, 1), // not a day key
    });
    const std::vector<DayRow> rows = DashboardCalculator::dailyHistory(report, 3650);
    const std::vector<DayRow> expected = {
        {at("2026-08-04"), "2026-08-04", 1, 0.001, "Claude 3 5 Haiku", ProviderKind::claude},
        {at("2026-08-02"), "2026-08-02", 600, 2, "GPT-5", ProviderKind::codex},
        {at("2026-08-01"), "2026-08-01", 550, 5.5, "GPT-5.3 Codex", ProviderKind::claude},
    };
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(rows[0].id(), "2026-08-04");
    EXPECT_TRUE(DashboardCalculator::dailyHistory(AnalyticsReport{}, 90).empty());
}

TEST(DashboardCalculatorHistory, dayRowsAreLimited)
{
    std::vector<UsageRecord> records;
    for (int day = 0; day < 200; ++day)
        records.push_back(record(DashboardCalendar::dayKey(*DashboardCalendar::dayNumber("2026-01-01") + day),
                                 ProviderKind::codex, "gpt-5", 10, 1));
    const AnalyticsReport report = reportOf(records);
    struct Case
    {
        int limit;
        std::size_t rows;
    };
    for (const Case test : {Case{0, 0}, Case{-1, 0}, Case{1, 1}, Case{90, 90}, Case{3650, 200}}) {
        SCOPED_TRACE(test.limit);
        const std::vector<DayRow> rows = DashboardCalculator::dailyHistory(report, test.limit);
        ASSERT_EQ(rows.size(), test.rows);
        if (!rows.empty()) {
            EXPECT_EQ(rows.front().dayKey, records.back().day);
            EXPECT_EQ(rows.back().dayKey, records[records.size() - test.rows].day);
        }
    }
}

TEST(DashboardCalculatorHistory, weekSummaryOfTheLastSevenDays)
{
    const std::vector<PlanAssumption> plans = {
        {ProviderKind::claude, "Max 20\u00D7", 200, 3, 1},
        {ProviderKind::codex, "Plus", 20, 30, 2},
    };
    const AnalyticsReport report = reportOf({
        record("2026-08-04", ProviderKind::codex, "gpt-5", 10, 100), // the day before the window
        record("2026-08-05", ProviderKind::codex, "gpt-5", 10, 1),
        record("2026-08-07", ProviderKind::codex, "gpt-5", 10, 2),
        record("2026-08-07", ProviderKind::claude, "claude-opus-4", 10, 2.5), // Friday: 4.5
        record("2026-08-11", ProviderKind::claude, "claude-opus-4", 10, 4),
        record("2026-08-20", ProviderKind::claude, "claude-opus-4", 10, 0.25), // after now, still counted
    });
    const WeekSummary summary = DashboardCalculator::weekSummary(report, plans, at("2026-08-11", 23));
    EXPECT_DOUBLE_EQ(summary.apiEquivalent, 9.75);
    EXPECT_NEAR(summary.planCost, 7 * 220 * 12 / 365.2425, 1e-9);
    EXPECT_NEAR(summary.planCost, 50.60, 0.005);
    EXPECT_EQ(summary.busiestDay, "Fri");

    {
        const ScopedIcuLocale french("fr_FR");
        EXPECT_EQ(DashboardCalculator::weekSummary(report, plans, at("2026-08-11", 23)).busiestDay, "ven.");
    }
}

TEST(DashboardCalculatorHistory, weekSummaryWithoutRecentRecords)
{
    const AnalyticsReport report = reportOf({record("2026-07-01", ProviderKind::codex, "gpt-5", 10, 100)});
    const std::vector<PlanAssumption> plans = {{ProviderKind::codex, "Plus", 20, 1, 0}};
    const WeekSummary summary = DashboardCalculator::weekSummary(report, plans, at("2026-08-11", 1));
    EXPECT_EQ(summary.apiEquivalent, 0);
    EXPECT_NEAR(summary.planCost, 7 * 20 * 12 / 365.2425, 1e-9);
    EXPECT_EQ(summary.busiestDay, std::nullopt);
    EXPECT_EQ(DashboardCalculator::weekSummary(AnalyticsReport{}, {}, at("2026-08-11")), WeekSummary{});
}

class DashboardCalculatorModelDaily : public ::testing::Test
{
protected:
    DashboardSnapshot snapshot() const
    {
        return DashboardCalculator::make(reportOf({
                                             record("2026-08-04", ProviderKind::codex, "gpt-5", 1000, 100),
                                             record("2026-08-05", ProviderKind::codex, "gpt-5", 10, 1),
                                             record("2026-08-05", ProviderKind::claude, "gpt-5", 20, 2),
                                             record("2026-08-07", ProviderKind::codex, "gpt-5", 30, 3),
                                             record("2026-08-07", ProviderKind::codex, "gpt-5-mini", 40, 4),
                                             record("2026-08-11", ProviderKind::codex, "gpt-5", 50, 5),
                                         }),
                                         limits::LimitsState{}, ProviderFilter::both, HistoryRange::thirtyDays,
                                         at("2026-08-11", 14));
    }

    static ModelSummary summary(std::optional<ProviderKind> provider, std::string model)
    {
        ModelSummary summary;
        summary.provider = provider;
        summary.model = std::move(model);
        return summary;
    }
};

TEST_F(DashboardCalculatorModelDaily, lastSevenDaysOfOneModel)
{
    const std::vector<DailyValuePoint> points =
        DashboardCalculator::modelDaily(summary(ProviderKind::codex, "gpt-5"), snapshot());
    ASSERT_EQ(points.size(), 7u);
    const std::pair<const char*, double> expected[] = {{"2026-08-05", 1}, {"2026-08-06", 0}, {"2026-08-07", 3},
                                                       {"2026-08-08", 0}, {"2026-08-09", 0}, {"2026-08-10", 0},
                                                       {"2026-08-11", 5}};
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(points[i].day, expected[i].first);
        EXPECT_EQ(points[i].date, at(expected[i].first));
        EXPECT_EQ(points[i].codexAPI, expected[i].second);
        EXPECT_EQ(points[i].claudeAPI, 0);
        EXPECT_EQ(points[i].tokens, static_cast<std::uint64_t>(expected[i].second * 10));
        EXPECT_EQ(points[i].dailyPlan + points[i].cumulativeAPI + points[i].cumulativePlan, 0);
    }
}

TEST_F(DashboardCalculatorModelDaily, aSummaryWithoutProviderGathersBoth)
{
    const std::vector<DailyValuePoint> points =
        DashboardCalculator::modelDaily(summary(std::nullopt, "gpt-5"), snapshot(), 7);
    ASSERT_EQ(points.size(), 7u);
    EXPECT_EQ(points[0].codexAPI, 1);
    EXPECT_EQ(points[0].claudeAPI, 2);
    EXPECT_EQ(points[0].tokens, 30u);
    EXPECT_EQ(points[0].dailyAPI(), 3);
}

TEST_F(DashboardCalculatorModelDaily, dayCounts)
{
    const DashboardSnapshot dashboard = snapshot();
    const ModelSummary gpt = summary(ProviderKind::codex, "gpt-5");
    EXPECT_TRUE(DashboardCalculator::modelDaily(gpt, dashboard, 0).empty());
    EXPECT_TRUE(DashboardCalculator::modelDaily(gpt, dashboard, -3).empty());
    const std::vector<DailyValuePoint> one = DashboardCalculator::modelDaily(gpt, dashboard, 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].day, "2026-08-11");
    EXPECT_EQ(one[0].codexAPI, 5);
    const std::vector<DailyValuePoint> eight = DashboardCalculator::modelDaily(gpt, dashboard, 8);
    ASSERT_EQ(eight.size(), 8u);
    EXPECT_EQ(eight[0].codexAPI, 100);
}

} // namespace
} // namespace tarnwick::analytics

#include "DashboardFixtures.h"
#include "analytics/DashboardCalculator.h"

#include <gtest/gtest.h>

namespace tarnwick::analytics {
namespace {

using namespace testing;

constexpr double daily(double monthly)
{
    return monthly * 12 / 365.2425;
}

// Records of one provider on every day of the seven days ending 2026-08-11.
std::vector<UsageRecord> everyDayOfTheWeek(ProviderKind provider)
{
    std::vector<UsageRecord> records;
    for (int day = 5; day <= 11; ++day)
        records.push_back(
            record("2026-08-" + std::string(day < 10 ? "0" : "") + std::to_string(day), provider, "model", 10, 1));
    return records;
}

TEST(DashboardCalculatorPlans, planLabelsGiveMonthlyPrices)
{
    struct Case
    {
        ProviderKind provider;
        std::optional<std::string> label; // none: the limits hold no snapshot of the provider
        std::optional<double> monthly;
    };
    constexpr ProviderKind claude = ProviderKind::claude;
    constexpr ProviderKind codex = ProviderKind::codex;
    const Case cases[] = {
        {claude, "Max 20\u00D7", 200},
        {claude, "Max 5x", 100},
        {claude, "Max", 100},
        {claude, "Pro", 20},
        {claude, "PRO", 20},
        {claude, "Pro 2025", 200}, // "20" is tested first
        {claude, "Team", std::nullopt},
        {claude, "Free", std::nullopt},
        {claude, "fReE", std::nullopt},
        {claude, "Subscription", std::nullopt},
        {claude, "SUBSCRIPTION", std::nullopt},
        {claude, "", std::nullopt},
        {claude, "Detecting\u2026", std::nullopt},
        {claude, std::nullopt, std::nullopt},
        {codex, "Plus", 20},
        {codex, "ChatGPT Plus", 20},
        {codex, "Business", 30},
        {codex, "Team", 30},
        {codex, "Pro", 200},
        {codex, "Enterprise", std::nullopt},
        {codex, "Free", std::nullopt},
        {codex, "Max 20\u00D7", std::nullopt},
        {codex, std::nullopt, std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(limits::rawValue(test.provider)) + " " + test.label.value_or("(no snapshot)"));
        const limits::LimitsState limits =
            test.provider == codex ? limitsWith(test.label, std::nullopt) : limitsWith(std::nullopt, test.label);
        const DashboardSnapshot snapshot =
            DashboardCalculator::make(reportOf(everyDayOfTheWeek(test.provider)), limits, ProviderFilter::both,
                                      HistoryRange::sevenDays, at("2026-08-11", 12));
        if (!test.monthly) {
            EXPECT_TRUE(snapshot.planAssumptions.empty());
            EXPECT_EQ(snapshot.planEquivalent, 0);
            continue;
        }
        ASSERT_EQ(snapshot.planAssumptions.size(), 1u);
        const PlanAssumption& assumption = snapshot.planAssumptions[0];
        EXPECT_EQ(assumption.provider, test.provider);
        EXPECT_EQ(assumption.plan, *test.label);
        EXPECT_EQ(assumption.monthlyUSD, *test.monthly);
        EXPECT_EQ(assumption.coveredDays, 7);
    }
}

TEST(DashboardCalculatorPlans, aFullWeekOfMax20)
{
    const DashboardSnapshot snapshot = DashboardCalculator::make(
        reportOf(everyDayOfTheWeek(ProviderKind::claude)), limitsWith(std::nullopt, "Max 20\u00D7"),
        ProviderFilter::both, HistoryRange::sevenDays, at("2026-08-11", 12));
    ASSERT_EQ(snapshot.planAssumptions.size(), 1u);
    const PlanAssumption& max = snapshot.planAssumptions[0];
    EXPECT_EQ(max, (PlanAssumption{ProviderKind::claude, "Max 20\u00D7", 200, 7, 200.0 * 12 / 365.2425 * 7}));
    EXPECT_NEAR(max.cost, 46.00, 0.005);
    EXPECT_EQ(snapshot.planEquivalent, max.cost);
    ASSERT_EQ(snapshot.daily.size(), 7u);
    for (const DailyValuePoint& point : snapshot.daily)
        EXPECT_NEAR(point.dailyPlan, 6.571, 0.0005) << point.day;
    EXPECT_NEAR(snapshot.daily.back().cumulativePlan, snapshot.planEquivalent, 1e-6);
    EXPECT_NEAR(snapshot.daily.back().cumulativeAPI, snapshot.apiEquivalent, 1e-6);
    EXPECT_EQ(snapshot.daily.back().cumulativeAPI, 7);
}

TEST(DashboardCalculatorPlans, coveredDaysAreWhereUseAndPeriodMeet)
{
    // Claude is used from the third day of the period on; Codex before and after it (the span of
    // use comes from the whole report) but not inside it; a third provider never.
    const std::vector<UsageRecord> records = {
        record("2026-06-01", ProviderKind::codex, "gpt-5", 10, 1),
        record("2026-08-07", ProviderKind::claude, "claude-opus-4", 10, 1),
        record("2026-08-09", ProviderKind::claude, "claude-opus-4", 20, 2),
        record("2026-08-11", ProviderKind::claude, "claude-opus-4", 30, 3),
        record("2026-08-20", ProviderKind::codex, "gpt-5", 10, 1),
    };
    const DashboardSnapshot snapshot =
        DashboardCalculator::make(reportOf(records), limitsWith("Plus", "Pro"), ProviderFilter::both,
                                  HistoryRange::sevenDays, at("2026-08-11", 12));
    ASSERT_EQ(snapshot.planAssumptions.size(), 2u);
    EXPECT_EQ(snapshot.planAssumptions[0],
              (PlanAssumption{ProviderKind::claude, "Pro", 20, 5, 20.0 * 12 / 365.2425 * 5}));
    EXPECT_EQ(snapshot.planAssumptions[1],
              (PlanAssumption{ProviderKind::codex, "Plus", 20, 7, 20.0 * 12 / 365.2425 * 7}));

    ASSERT_EQ(snapshot.daily.size(), 7u);
    const double expectedPlan[] = {daily(20), daily(20), daily(40), daily(40), daily(40), daily(40), daily(40)};
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_NEAR(snapshot.daily[i].dailyPlan, expectedPlan[i], 1e-12) << snapshot.daily[i].day;
    EXPECT_NEAR(snapshot.daily.back().cumulativePlan, snapshot.planEquivalent, 1e-6);

    // A day without records repeats the running value and adds its plan dollars.
    const DailyValuePoint& empty = snapshot.daily[3];
    const DailyValuePoint& before = snapshot.daily[2];
    EXPECT_EQ(empty.day, "2026-08-08");
    EXPECT_EQ(empty.codexAPI + empty.claudeAPI, 0);
    EXPECT_EQ(empty.tokens, 0u);
    EXPECT_EQ(empty.cumulativeAPI, before.cumulativeAPI);
    EXPECT_NEAR(empty.cumulativePlan, before.cumulativePlan + empty.dailyPlan, 1e-12);
    EXPECT_EQ(snapshot.daily[2].claudeAPI, 1);
    EXPECT_EQ(snapshot.daily[2].tokens, 10u);
    EXPECT_EQ(snapshot.daily.back().cumulativeAPI, 6);
}

TEST(DashboardCalculatorPlans, useOnlyBeforeThePeriodAssumesNoPlan)
{
    const std::vector<UsageRecord> records = {
        record("2026-07-01", ProviderKind::codex, "gpt-5", 10, 1),
        record("2026-08-10", ProviderKind::claude, "claude-opus-4", 10, 1),
    };
    const DashboardSnapshot snapshot =
        DashboardCalculator::make(reportOf(records), limitsWith("Pro", std::nullopt), ProviderFilter::both,
                                  HistoryRange::sevenDays, at("2026-08-11", 12));
    EXPECT_TRUE(snapshot.planAssumptions.empty());
    for (const DailyValuePoint& point : snapshot.daily)
        EXPECT_EQ(point.dailyPlan, 0) << point.day;
    EXPECT_EQ(snapshot.valueAbovePlan, 1);
}

TEST(DashboardCalculatorPlans, aOneDayPeriodHasOnePoint)
{
    const DashboardSnapshot snapshot = DashboardCalculator::make(
        reportOf({record("2026-03-03", ProviderKind::codex, "gpt-5", 42, 0.5)}), limitsWith("Pro", std::nullopt),
        ProviderFilter::both, HistoryRange::all, at("2026-08-11"));
    ASSERT_EQ(snapshot.daily.size(), 1u);
    const DailyValuePoint& point = snapshot.daily[0];
    EXPECT_EQ(point.day, "2026-03-03");
    EXPECT_EQ(point.codexAPI, 0.5);
    EXPECT_EQ(point.tokens, 42u);
    EXPECT_DOUBLE_EQ(point.dailyPlan, daily(200));
    EXPECT_DOUBLE_EQ(point.cumulativePlan, snapshot.planEquivalent);
    ASSERT_EQ(snapshot.planAssumptions.size(), 1u);
    EXPECT_EQ(snapshot.planAssumptions[0].coveredDays, 1);
}

TEST(DashboardCalculatorPlans, daysStepByCalendarAcrossClockChanges)
{
    // New York leaves daylight saving time on 2026-11-01, a 25-hour day.
    const DashboardSnapshot fall = DashboardCalculator::make(
        reportOf({record("2026-10-30", ProviderKind::codex, "gpt-5", 1, 1),
                  record("2026-11-03", ProviderKind::codex, "gpt-5", 1, 1)}),
        limitsWith("Plus", std::nullopt), ProviderFilter::both, HistoryRange::all, at("2026-11-10"));
    ASSERT_EQ(fall.daily.size(), 5u);
    for (const DailyValuePoint& point : fall.daily)
        EXPECT_EQ(point.date, at(point.day)) << point.day;
    EXPECT_EQ(fall.daily[3].day, "2026-11-02");
    EXPECT_EQ(fall.daily[3].date.secondsSince(fall.daily[2].date), 25 * 3600);
    EXPECT_EQ(fall.planAssumptions[0].coveredDays, 5);

    // In São Paulo the clocks went from 00:00 to 01:00 on 2018-11-04: that day starts at 01:00.
    const ScopedTimeZone saoPaulo("America/Sao_Paulo");
    const DashboardSnapshot gap = DashboardCalculator::make(reportOf({}), limits::LimitsState{}, ProviderFilter::both,
                                                            HistoryRange::sevenDays, at("2018-11-06", 12));
    ASSERT_EQ(gap.daily.size(), 7u);
    EXPECT_EQ(gap.daily[5].day, "2018-11-05");
    EXPECT_EQ(gap.daily[4].day, "2018-11-04");
    EXPECT_EQ(gap.daily[4].date, *TarnwickFormat::dayDate("2018-11-04"));
    EXPECT_EQ(TarnwickFormat::dayKey(gap.daily[4].date.adding(-1)), "2018-11-03");
    EXPECT_EQ(gap.daily[4].date.secondsSince(gap.daily[3].date), 24 * 3600);
    EXPECT_EQ(gap.daily[5].date.secondsSince(gap.daily[4].date), 23 * 3600);
}

} // namespace
} // namespace tarnwick::analytics

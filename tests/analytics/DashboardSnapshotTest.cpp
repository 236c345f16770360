#include "analytics/DashboardSnapshot.h"

#include "DashboardFixtures.h"
#include "analytics/DashboardCalculator.h"

#include <gtest/gtest.h>

namespace tarnwick::analytics {
namespace {

using namespace testing;

TEST(DashboardSnapshot, filterAndRangeRawValuesAreExact)
{
    EXPECT_EQ(providerFilterFromRaw("Both"), ProviderFilter::both);
    EXPECT_EQ(providerFilterFromRaw("Codex"), ProviderFilter::codex);
    EXPECT_EQ(providerFilterFromRaw("Claude"), ProviderFilter::claude);
    EXPECT_EQ(providerFilterFromRaw("both"), std::nullopt);
    EXPECT_EQ(providerFilterFromRaw(""), std::nullopt);
    EXPECT_EQ(historyRangeFromRaw("7D"), HistoryRange::sevenDays);
    EXPECT_EQ(historyRangeFromRaw("30D"), HistoryRange::thirtyDays);
    EXPECT_EQ(historyRangeFromRaw("1Y"), HistoryRange::oneYear);
    EXPECT_EQ(historyRangeFromRaw("All"), HistoryRange::all);
    EXPECT_EQ(historyRangeFromRaw("7d"), std::nullopt);
    EXPECT_EQ(historyRangeFromRaw("all"), std::nullopt);

    for (const ProviderFilter filter : allProviderFilters)
        EXPECT_EQ(providerFilterFromRaw(rawValue(filter)), filter);
    for (const HistoryRange range : allHistoryRanges)
        EXPECT_EQ(historyRangeFromRaw(rawValue(range)), range);
    EXPECT_EQ(allProviderFilters.front(), ProviderFilter::both);
    EXPECT_EQ(allHistoryRanges.back(), HistoryRange::all);
}

TEST(DashboardSnapshot, filterProvidersAndRangeDayCounts)
{
    const auto kinds = [](ProviderFilter filter) {
        const auto span = providers(filter);
        return std::vector<ProviderKind>(span.begin(), span.end());
    };
    EXPECT_EQ(kinds(ProviderFilter::both), (std::vector{ProviderKind::codex, ProviderKind::claude}));
    EXPECT_EQ(kinds(ProviderFilter::codex), std::vector{ProviderKind::codex});
    EXPECT_EQ(kinds(ProviderFilter::claude), std::vector{ProviderKind::claude});
    EXPECT_FALSE(includes(ProviderFilter::codex, ProviderKind::claude));
    EXPECT_TRUE(includes(ProviderFilter::both, ProviderKind::claude));

    EXPECT_EQ(dayCount(HistoryRange::sevenDays), 7);
    EXPECT_EQ(dayCount(HistoryRange::thirtyDays), 30);
    EXPECT_EQ(dayCount(HistoryRange::oneYear), 365);
    EXPECT_EQ(dayCount(HistoryRange::all), std::nullopt);
}

TEST(DashboardSnapshot, identitiesAndDerivedValues)
{
    ModelSummary folded;
    folded.harness = "Mixed";
    folded.model = "Other (9 models)";
    EXPECT_EQ(folded.id(), "mixed|Mixed|Other (9 models)");
    EXPECT_TRUE(folded.isFolded());

    ModelSummary model;
    model.provider = ProviderKind::claude;
    model.harness = "Claude Code";
    model.model = "claude-opus-4";
    EXPECT_EQ(model.id(), "claude|Claude Code|claude-opus-4");
    EXPECT_FALSE(model.isFolded());

    EXPECT_EQ((PlanAssumption{ProviderKind::codex, "Pro", 200, 7, 1}).id(), "codex");

    DailyValuePoint point;
    point.day = "2026-08-11";
    point.codexAPI = 1.5;
    point.claudeAPI = 2.25;
    EXPECT_EQ(point.dailyAPI(), 3.75);
    EXPECT_EQ(point.id(), "2026-08-11");
}

TEST(DashboardSnapshot, chartIdentityAndPeriodLabelOfASevenDayRange)
{
    const DashboardSnapshot snapshot = DashboardCalculator::make(
        AnalyticsReport{}, limits::LimitsState{}, ProviderFilter::both, HistoryRange::sevenDays, at("2026-08-11", 15));
    EXPECT_EQ(snapshot.chartIdentity(), "Both|7D|2026-08-05|2026-08-11");
    EXPECT_EQ(snapshot.periodLabel(), TarnwickFormat::dateRange(at("2026-08-05"), at("2026-08-11")));

    const DashboardSnapshot claude = DashboardCalculator::make(
        AnalyticsReport{}, limits::LimitsState{}, ProviderFilter::claude, HistoryRange::thirtyDays, at("2026-08-11"));
    EXPECT_EQ(claude.chartIdentity(), "Claude|30D|2026-07-13|2026-08-11");
}

TEST(DashboardSnapshot, selectedModelDefaultIsTheFirstOfModels)
{
    EXPECT_EQ(DashboardSnapshot{}.selectedModelDefault(), std::nullopt);

    // Seven models fold the display list; the default is still the first of the full list.
    std::vector<UsageRecord> records;
    for (int i = 0; i < 7; ++i)
        records.push_back(record("2026-08-10", ProviderKind::claude, "model-" + std::to_string(i),
                                 static_cast<std::uint64_t>(1000 - i)));
    const DashboardSnapshot snapshot = DashboardCalculator::make(
        reportOf(records), limits::LimitsState{}, ProviderFilter::both, HistoryRange::all, at("2026-08-11"));
    ASSERT_EQ(snapshot.models.size(), 7u);
    ASSERT_NE(snapshot.displayModels, snapshot.models);
    EXPECT_EQ(snapshot.selectedModelDefault(), snapshot.models.front());
    EXPECT_EQ(snapshot.selectedModelDefault()->model, "model-0");
}

} // namespace
} // namespace tarnwick::analytics

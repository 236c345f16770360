#include "analytics/DashboardCalculator.h"

#include "DashboardFixtures.h"

#include <gtest/gtest.h>

namespace tarnwick::analytics {
namespace {

using namespace testing;

DashboardSnapshot make(const std::vector<UsageRecord>& records, ProviderFilter filter, HistoryRange range, Date now,
                       const limits::LimitsState& limits = limits::LimitsState{})
{
    return DashboardCalculator::make(reportOf(records), limits, filter, range, now);
}

std::vector<std::string> daysOf(const std::vector<UsageRecord>& records)
{
    std::vector<std::string> days;
    for (const UsageRecord& record : records)
        days.push_back(record.day);
    return days;
}

TEST(DashboardCalculator, emptyReportOverSevenDays)
{
    // Any time of the day gives the same period.
    for (const double hour : {0.0, 9.5, 23.999}) {
        SCOPED_TRACE(hour);
        const DashboardSnapshot snapshot =
            make({}, ProviderFilter::both, HistoryRange::sevenDays, at("2026-08-11", hour));
        EXPECT_EQ(snapshot.startDate, at("2026-08-05"));
        EXPECT_EQ(snapshot.endDate, at("2026-08-11"));
        const char* days[] = {"2026-08-05", "2026-08-06", "2026-08-07", "2026-08-08",
                              "2026-08-09", "2026-08-10", "2026-08-11"};
        ASSERT_EQ(snapshot.daily.size(), 7u);
        for (std::size_t i = 0; i < snapshot.daily.size(); ++i) {
            const DailyValuePoint& point = snapshot.daily[i];
            EXPECT_EQ(point.day, days[i]);
            EXPECT_EQ(point.date, at(point.day));
            EXPECT_EQ(point.dailyAPI() + point.dailyPlan + point.cumulativeAPI + point.cumulativePlan, 0);
            EXPECT_EQ(point.tokens, 0u);
        }
        EXPECT_TRUE(snapshot.records.empty());
        EXPECT_TRUE(snapshot.models.empty());
        EXPECT_TRUE(snapshot.displayModels.empty());
        EXPECT_TRUE(snapshot.proxyModels.empty());
        EXPECT_TRUE(snapshot.planAssumptions.empty());
        EXPECT_EQ(snapshot.totalTokens, 0u);
        EXPECT_EQ(snapshot.apiEquivalent, 0);
        EXPECT_EQ(snapshot.planEquivalent, 0);
        EXPECT_EQ(snapshot.valueAbovePlan, 0);
        EXPECT_EQ(snapshot.providerFilter, ProviderFilter::both);
        EXPECT_EQ(snapshot.historyRange, HistoryRange::sevenDays);
    }
}

TEST(DashboardCalculator, theSnapshotSharesTheReport)
{
    const auto report =
        std::make_shared<const AnalyticsReport>(reportOf({record("2026-08-01", ProviderKind::codex, "gpt-5", 1)}));
    EXPECT_EQ(DashboardCalculator::make(report, limits::LimitsState{}, ProviderFilter::both, HistoryRange::all,
                                        at("2026-08-11"))
                  .report,
              report);
    const DashboardSnapshot withoutReport = DashboardCalculator::make(
        nullptr, limits::LimitsState{}, ProviderFilter::both, HistoryRange::all, at("2026-08-11"));
    ASSERT_NE(withoutReport.report, nullptr);
    EXPECT_TRUE(withoutReport.report->records.empty());
    EXPECT_EQ(withoutReport.daily.size(), 1u);
}

TEST(DashboardCalculator, emptyReportOverAllIsToday)
{
    const DashboardSnapshot snapshot = make({}, ProviderFilter::both, HistoryRange::all, at("2026-08-11", 18));
    EXPECT_EQ(snapshot.startDate, at("2026-08-11"));
    EXPECT_EQ(snapshot.endDate, at("2026-08-11"));
    ASSERT_EQ(snapshot.daily.size(), 1u);
    EXPECT_EQ(snapshot.daily[0].day, "2026-08-11");
}

TEST(DashboardCalculator, allRangeRunsFromTheFirstToTheLastDayWithRecords)
{
    const std::vector<UsageRecord> records = {
        record("2026-07-01", ProviderKind::codex, "gpt-5", 100, 1.25),
        record("2026-07-10", ProviderKind::claude, "claude-opus-4", 50, 2.5),
        record("2026-07-20", ProviderKind::codex, "gpt-5", 10, 0.125),
    };
    const DashboardSnapshot snapshot = make(records, ProviderFilter::both, HistoryRange::all, at("2026-08-11", 12));
    EXPECT_EQ(snapshot.startDate, at("2026-07-01"));
    EXPECT_EQ(snapshot.endDate, at("2026-07-20"));
    ASSERT_EQ(snapshot.daily.size(), 20u);
    EXPECT_EQ(snapshot.daily.front().day, "2026-07-01");
    EXPECT_EQ(snapshot.daily.back().day, "2026-07-20");
    EXPECT_EQ(snapshot.totalTokens, 160u);
    EXPECT_EQ(snapshot.apiEquivalent, 3.875);
    EXPECT_EQ(snapshot.daily.back().cumulativeAPI, 3.875);
    EXPECT_EQ(snapshot.daily[9].claudeAPI, 2.5);
    EXPECT_EQ(snapshot.daily[9].cumulativeAPI, 3.75);
    EXPECT_EQ(snapshot.records, records);
    ASSERT_NE(snapshot.report, nullptr);
    EXPECT_EQ(snapshot.report->records, records);
}

TEST(DashboardCalculator, boundedRangesIncludeBothEnds)
{
    const std::vector<UsageRecord> records = {
        record("2026-07-12", ProviderKind::codex, "gpt-5", 1),
        record("2026-07-13", ProviderKind::codex, "gpt-5", 10),
        record("2026-08-11", ProviderKind::claude, "claude-opus-4", 100),
        record("2026-08-12", ProviderKind::claude, "claude-opus-4", 1000),
    };
    const DashboardSnapshot thirty = make(records, ProviderFilter::both, HistoryRange::thirtyDays, at("2026-08-11", 8));
    EXPECT_EQ(daysOf(thirty.records), (std::vector<std::string>{"2026-07-13", "2026-08-11"}));
    EXPECT_EQ(thirty.totalTokens, 110u);
    EXPECT_EQ(thirty.daily.size(), 30u);

    const DashboardSnapshot year = make(records, ProviderFilter::both, HistoryRange::oneYear, at("2026-08-11", 8));
    EXPECT_EQ(year.startDate, at("2025-08-12"));
    EXPECT_EQ(year.daily.size(), 365u);
    EXPECT_EQ(year.totalTokens, 111u);
}

TEST(DashboardCalculator, providerFilterLeavesTheOtherProviderOut)
{
    const std::vector<UsageRecord> records = {
        record("2026-06-01", ProviderKind::claude, "claude-opus-4", 5000, 50),
        record("2026-08-08", ProviderKind::codex, "gpt-5", 100, 1),
        record("2026-08-09", ProviderKind::claude, "claude-opus-4", 200, 2),
        record("2026-08-10", ProviderKind::codex, "gpt-5", 300, 3),
    };
    const limits::LimitsState limits = limitsWith("Plus", "Pro");

    const DashboardSnapshot codex =
        make(records, ProviderFilter::codex, HistoryRange::sevenDays, at("2026-08-11", 12), limits);
    EXPECT_EQ(codex.totalTokens, 400u);
    EXPECT_EQ(codex.apiEquivalent, 4);
    for (const DailyValuePoint& point : codex.daily)
        EXPECT_EQ(point.claudeAPI, 0) << point.day;
    ASSERT_EQ(codex.planAssumptions.size(), 1u);
    EXPECT_EQ(codex.planAssumptions[0].provider, ProviderKind::codex);
    ASSERT_EQ(codex.models.size(), 1u);
    EXPECT_EQ(codex.models[0].provider, ProviderKind::codex);

    // The "All" range of one provider comes from that provider's records alone.
    const DashboardSnapshot claude =
        make(records, ProviderFilter::claude, HistoryRange::all, at("2026-08-11", 12), limits);
    EXPECT_EQ(claude.startDate, at("2026-06-01"));
    EXPECT_EQ(claude.endDate, at("2026-08-09"));
    EXPECT_EQ(claude.totalTokens, 5200u);
    const DashboardSnapshot codexAll = make(records, ProviderFilter::codex, HistoryRange::all, at("2026-08-11", 12));
    EXPECT_EQ(codexAll.startDate, at("2026-08-08"));
    EXPECT_EQ(codexAll.endDate, at("2026-08-10"));
}

TEST(DashboardCalculator, unparseableDaysCountOnlyWhereTheirTextSortsInside)
{
    const std::vector<UsageRecord> records = {
        record("2026-07-10", ProviderKind::codex, "gpt-5", 1, 1),
        record("2026-07-15x", ProviderKind::codex, "gpt-5", 10, 10), // sorts inside: counted, in no day
        record("2026-07-20", ProviderKind::codex, "gpt-5", 100, 100),
        record("9999-99-99", ProviderKind::codex, "gpt-5", 1000, 1000), // does not move the period's end
    };
    const DashboardSnapshot snapshot = make(records, ProviderFilter::both, HistoryRange::all, at("2026-08-11"));
    EXPECT_EQ(snapshot.startDate, at("2026-07-10"));
    EXPECT_EQ(snapshot.endDate, at("2026-07-20"));
    EXPECT_EQ(daysOf(snapshot.records), (std::vector<std::string>{"2026-07-10", "2026-07-15x", "2026-07-20"}));
    EXPECT_EQ(snapshot.totalTokens, 111u);
    EXPECT_EQ(snapshot.apiEquivalent, 111);
    ASSERT_EQ(snapshot.models.size(), 1u);
    EXPECT_EQ(snapshot.models[0].tokens, 111u);
    ASSERT_EQ(snapshot.daily.size(), 11u);
    EXPECT_EQ(snapshot.daily.back().cumulativeAPI, 101);
}

TEST(DashboardCalculator, modelSummariesAddUpEachProviderHarnessAndModel)
{
    UsageRecord first = record("2026-08-09", ProviderKind::claude, "claude-opus-4", 0, 0);
    first.input = 10;
    first.cached = 20;
    first.cacheWrite5m = 30;
    first.cacheWrite1h = 40;
    first.output = 50;
    first.tokens = 150;
    first.costs = {0.5, 0.25, 0.125, 1};
    first.events = 2;
    first.sessions = 1;
    first.pricingReference = "Opus B";
    UsageRecord second = first;
    second.day = "2026-08-10";
    second.costs = {1, 0, 0, 0};
    second.events = 3;
    second.sessions = 2;
    second.pricingReference = "Opus A";
    second.pricingQuality = PricingQuality::proxy;
    UsageRecord third = first;
    third.day = "2026-08-11";
    UsageRecord otherHarness = record("2026-08-10", ProviderKind::claude, "claude-opus-4", 50, 0.5);
    otherHarness.harness = "Claude Desktop";

    const DashboardSnapshot snapshot =
        make({first, second, third, otherHarness}, ProviderFilter::both, HistoryRange::sevenDays, at("2026-08-11", 12));
    ASSERT_EQ(snapshot.models.size(), 2u);
    const ModelSummary& opus = snapshot.models[0];
    EXPECT_EQ(opus.id(), "claude|Claude Code|claude-opus-4");
    EXPECT_EQ(opus.provider, ProviderKind::claude);
    EXPECT_EQ(opus.tokens, 450u);
    EXPECT_EQ(opus.apiEquivalent, 4.75);
    EXPECT_EQ(opus.costs, (CostBreakdown{2, 0.5, 0.25, 2}));
    EXPECT_EQ(opus.events, 7);
    EXPECT_EQ(opus.sessions, 4);
    EXPECT_EQ(opus.input, 30u);
    EXPECT_EQ(opus.cached, 60u);
    EXPECT_EQ(opus.cacheWrite, 210u);
    EXPECT_EQ(opus.output, 150u);
    EXPECT_EQ(opus.pricingQuality, PricingQuality::proxy);
    EXPECT_EQ(opus.pricingReference, "Opus A, Opus B");
    EXPECT_EQ(opus.share, 0.9);
    EXPECT_EQ(snapshot.models[1].id(), "claude|Claude Desktop|claude-opus-4");
    EXPECT_EQ(snapshot.models[1].share, 0.1);
    EXPECT_EQ(snapshot.models[1].pricingQuality, PricingQuality::exact);
}

TEST(DashboardCalculator, equalTokensOrderModelsAsAFileBrowserDoes)
{
    const DashboardSnapshot snapshot = make(
        {
            record("2026-08-10", ProviderKind::codex, "model-10", 5),
            record("2026-08-10", ProviderKind::codex, "Beta", 5),
            record("2026-08-10", ProviderKind::codex, "model-9", 5),
            record("2026-08-10", ProviderKind::codex, "alpha", 5),
            record("2026-08-10", ProviderKind::codex, "zeta", 6),
        },
        ProviderFilter::both, HistoryRange::all, at("2026-08-11"));
    std::vector<std::string> order;
    for (const ModelSummary& model : snapshot.models)
        order.push_back(model.model);
    EXPECT_EQ(order, (std::vector<std::string>{"zeta", "alpha", "Beta", "model-9", "model-10"}));
}

// Builds records whose models have the given providers and tokens, in that order of tokens.
std::vector<UsageRecord> modelRecords(const std::vector<std::pair<ProviderKind, std::uint64_t>>& models)
{
    std::vector<UsageRecord> records;
    for (std::size_t i = 0; i < models.size(); ++i)
        records.push_back(record("2026-08-10", models[i].first, "m" + std::to_string(i), models[i].second,
                                 static_cast<double>(models[i].second) / 1000));
    return records;
}

TEST(DashboardCalculator, displayListFoldsSmallModels)
{
    constexpr ProviderKind claude = ProviderKind::claude;
    constexpr ProviderKind codex = ProviderKind::codex;
    struct Case
    {
        const char* name;
        std::vector<std::pair<ProviderKind, std::uint64_t>> models;
        std::vector<std::string> shown; // model names of the display list
        std::optional<ProviderKind> foldedProvider;
        std::string foldedHarness;
        std::uint64_t foldedTokens;
    };
    const Case cases[] = {
        {"six models are shown as they are",
         {{claude, 600}, {claude, 500}, {codex, 400}, {claude, 300}, {claude, 200}, {codex, 100}},
         {"m0", "m1", "m2", "m3", "m4", "m5"},
         std::nullopt,
         "",
         0},
        {"a Codex model with 1% joins five Claude models",
         {{claude, 30000},
          {claude, 25000},
          {claude, 20000},
          {claude, 15000},
          {claude, 8500},
          {codex, 1000},
          {claude, 500}},
         {"m0", "m1", "m2", "m3", "m4", "m5", "Other (1 models)"},
         claude,
         "Claude Code",
         500},
        {"a Codex model below 0.2% is folded with the rest",
         {{claude, 30000},
          {claude, 25000},
          {claude, 20000},
          {claude, 15000},
          {claude, 9000},
          {claude, 500},
          {codex, 100},
          {claude, 400}},
         {"m0", "m1", "m2", "m3", "m4", "Other (3 models)"},
         std::nullopt,
         "Mixed",
         1000},
        {"five shown models of both providers keep the Codex rest apart",
         {{codex, 900}, {claude, 800}, {codex, 700}, {claude, 600}, {claude, 500}, {codex, 40}, {codex, 30}},
         {"m0", "m1", "m2", "m3", "m4", "Other (2 models)"},
         codex,
         "Codex",
         70},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<UsageRecord> records = modelRecords(test.models);
        records.back().pricingQuality = PricingQuality::proxy;
        const DashboardSnapshot snapshot = make(records, ProviderFilter::both, HistoryRange::all, at("2026-08-11"));
        ASSERT_EQ(snapshot.models.size(), test.models.size());
        std::vector<std::string> shown;
        for (const ModelSummary& model : snapshot.displayModels)
            shown.push_back(model.model);
        EXPECT_EQ(shown, test.shown);
        if (test.models.size() < 7) {
            EXPECT_EQ(snapshot.displayModels, snapshot.models);
            continue;
        }
        const ModelSummary& folded = snapshot.displayModels.back();
        EXPECT_EQ(folded.provider, test.foldedProvider);
        EXPECT_EQ(folded.harness, test.foldedHarness);
        EXPECT_EQ(folded.tokens, test.foldedTokens);
        EXPECT_DOUBLE_EQ(folded.apiEquivalent, static_cast<double>(test.foldedTokens) / 1000);
        EXPECT_DOUBLE_EQ(folded.costs.input, static_cast<double>(test.foldedTokens) / 1000);
        EXPECT_DOUBLE_EQ(folded.share,
                         static_cast<double>(test.foldedTokens) / static_cast<double>(snapshot.totalTokens));
        EXPECT_EQ(folded.events, static_cast<std::int64_t>(test.models.size() - (test.shown.size() - 1)));
        EXPECT_EQ(folded.input, test.foldedTokens);
        EXPECT_EQ(folded.pricingQuality, PricingQuality::proxy);
        EXPECT_EQ(folded.pricingReference, "Multiple price references");
        EXPECT_TRUE(folded.isFolded());
        if (!folded.provider) {
            EXPECT_TRUE(folded.id().starts_with("mixed|Mixed|Other ("));
        }
    }
}

TEST(DashboardCalculator, proxyModelsAreDistinctAndSorted)
{
    std::vector<UsageRecord> records = {
        record("2026-08-01", ProviderKind::codex, "old-proxy", 1),
        record("2026-08-09", ProviderKind::codex, "b-model", 1),
        record("2026-08-10", ProviderKind::codex, "b-model", 1),
        record("2026-08-10", ProviderKind::claude, "a-model", 1),
        record("2026-08-10", ProviderKind::claude, "exact-model", 1),
    };
    for (std::size_t i = 0; i < 4; ++i)
        records[i].pricingQuality = PricingQuality::proxy;
    const DashboardSnapshot snapshot = make(records, ProviderFilter::both, HistoryRange::sevenDays, at("2026-08-11"));
    EXPECT_EQ(snapshot.proxyModels, (std::vector<std::string>{"a-model", "b-model"}));
}

TEST(DashboardCalculator, valueAbovePlanIsNeverNegative)
{
    // Seven days of Codex Plus cost 20 × 12 / 365.2425 × 7 ≈ 4.60 dollars.
    const std::vector<UsageRecord> records = {
        record("2026-08-05", ProviderKind::codex, "gpt-5", 10, 1),
        record("2026-08-11", ProviderKind::codex, "gpt-5", 10, 2),
    };
    const double plan = 20.0 * 12 / 365.2425 * 7;
    const DashboardSnapshot cheap = make(records, ProviderFilter::both, HistoryRange::sevenDays, at("2026-08-11"),
                                         limitsWith("Plus", std::nullopt));
    EXPECT_DOUBLE_EQ(cheap.planEquivalent, plan);
    EXPECT_EQ(cheap.valueAbovePlan, 0);

    std::vector<UsageRecord> valuable = records;
    valuable[1].costs.input = 10;
    const DashboardSnapshot rich = make(valuable, ProviderFilter::both, HistoryRange::sevenDays, at("2026-08-11"),
                                        limitsWith("Plus", std::nullopt));
    EXPECT_DOUBLE_EQ(rich.valueAbovePlan, 11 - plan);
}

} // namespace
} // namespace tarnwick::analytics

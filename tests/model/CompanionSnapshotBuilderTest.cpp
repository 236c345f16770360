#include "model/CompanionSnapshotBuilder.h"

#include "analytics/TarnwickFormat.h"
#include "fakes/AppModelFakes.h"

#include <gtest/gtest.h>

namespace tarnwick::companion {
namespace {

using analytics::AnalyticsReport;
using analytics::UsageRecord;
using tarnwick::limits::LimitsState;
using tarnwick::limits::ProviderIdentity;
using tarnwick::limits::ProviderKind;
using tarnwick::limits::ProviderSnapshot;
using tarnwick::limits::UsageWindow;

// 15:00 local time on 12 March 2026 (read after the test main has pinned the time zone).
platform::Date now()
{
    return analytics::TarnwickFormat::dayDate("2026-03-12")->adding(15 * 3600);
}

ProviderSnapshot reading(ProviderIdentity identity, double used, std::vector<UsageWindow> windows = {})
{
    ProviderSnapshot snapshot;
    snapshot.provider = std::move(identity);
    snapshot.plan = "Pro";
    snapshot.generalUsedPercent = used;
    snapshot.windows = std::move(windows);
    snapshot.updatedAt = now();
    snapshot.isLive = true;
    return snapshot;
}

UsageRecord costing(std::string day, double output)
{
    UsageRecord record;
    record.day = std::move(day);
    record.model = "m";
    record.costs.output = output;
    return record;
}

// A model over fakes holding `state`, `report` and `deals`.
struct Built
{
    testing::ModelFixture fixture;
    CompanionSnapshot snapshot;

    Built(LimitsState state, std::optional<AnalyticsReport> report = std::nullopt,
          std::vector<tarnwick::limits::DealEvent> deals = {}, std::optional<std::string> host = "Studio")
    {
        fixture.limits.current = std::move(state);
        fixture.limits.events = std::move(deals);
        auto model = fixture.makeModel();
        if (report)
            model->report = std::make_shared<const AnalyticsReport>(std::move(*report));
        snapshot = CompanionSnapshotBuilder::build(*model, now(), host);
    }
};

TEST(CompanionSnapshotBuilder, withoutAReadingOnlyThePlaceholderFieldsAreSet)
{
    const Built built(LimitsState::empty(), std::nullopt, {}, std::nullopt);
    const auto& s = built.snapshot;
    EXPECT_TRUE(s.providers.empty());
    EXPECT_EQ(s.headline, "Waiting for a first reading");
    EXPECT_FALSE(s.bindingProviderID);
    EXPECT_FALSE(s.bindingPercent);
    EXPECT_FALSE(s.bindingCaption);
    EXPECT_FALSE(s.week);
    EXPECT_EQ(s.deviceName, "Mac");
    EXPECT_EQ(s.generatedAt, now());
    EXPECT_EQ(s.version, 1);
}

TEST(CompanionSnapshotBuilder, headlineTiersIncludeTheirBounds)
{
    const std::pair<double, std::string> cases[] = {
        {90, "Codex is nearly out"},
        {75, "Getting close on Codex"},
        {74.5, "You\u2019re set \u2014 nothing runs out soon"},
    };
    for (const auto& [used, headline] : cases) {
        const Built built({{reading(ProviderIdentity::codex(), used)}});
        EXPECT_EQ(built.snapshot.headline, headline) << used;
    }
}

TEST(CompanionSnapshotBuilder, theFirstOfEqualLeastRemainingBinds)
{
    auto waiting = ProviderSnapshot::placeholder(ProviderIdentity::forKind(ProviderKind::codex), "Waiting");
    const Built built({{waiting, reading(ProviderIdentity::claude(), 60), reading(ProviderIdentity::codex(), 60)}});
    const auto& s = built.snapshot;
    ASSERT_EQ(s.providers.size(), 2u);
    EXPECT_EQ(s.bindingProviderID, "claude");
    EXPECT_EQ(s.bindingPercent, 40);
    EXPECT_EQ(s.bindingCaption, "Claude \u00b7 lowest right now");
    EXPECT_EQ(s.deviceName, "Studio");
}

TEST(CompanionSnapshotBuilder, scopeLabelAndLimiterFollowTheBindingWindow)
{
    const platform::Date reset = now().adding(3600);
    struct Case
    {
        std::vector<UsageWindow> windows;
        std::string scope;
        std::vector<bool> limiters;
    };
    const Case cases[] = {
        {{}, "right now", {}},
        {{{"5-HOUR SESSION", 50, reset}}, "this session", {true}},
        {{{"Current Session limit", 50, reset}}, "this session", {true}},
        {{{"Weekly", 70, reset}, {"Session", 10, reset}}, "this week", {true, false}},
        {{{"Weekly", 70, reset}, {"Weekly opus", 70, reset}}, "this week", {true, false}},
        {{{"Weekly", 70, reset}, {"Weekly", 70, reset}}, "this week", {true, true}},
        {{{"Weekly", 70, reset}, {"Weekly", 70, std::nullopt}}, "this week", {true, false}},
    };
    for (const auto& c : cases) {
        const Built built({{reading(ProviderIdentity::codex(), 40, c.windows)}});
        ASSERT_EQ(built.snapshot.providers.size(), 1u);
        const auto& provider = built.snapshot.providers[0];
        EXPECT_EQ(provider.scopeLabel, c.scope);
        std::vector<bool> limiters;
        for (const auto& window : provider.windows)
            limiters.push_back(window.isLimiter);
        EXPECT_EQ(limiters, c.limiters) << c.scope;
    }
}

TEST(CompanionSnapshotBuilder, theWeekTotalsTheLastSevenLocalDays)
{
    AnalyticsReport report;
    report.records = {costing("2026-03-05", 100), costing("2026-03-06", 1.5), costing("2026-03-12", 2),
                      costing("2026-03-12", 0.25), costing("2026-03-10", 4)};
    const Built built({{reading(ProviderIdentity::codex(), 40)}}, report);
    ASSERT_TRUE(built.snapshot.week);
    EXPECT_EQ(built.snapshot.week->dailyBars, (std::vector<double>{1.5, 0, 0, 0, 4, 0, 2.25}));
    EXPECT_DOUBLE_EQ(built.snapshot.week->workUSD, 7.75);

    const Built old({}, AnalyticsReport{.records = {costing("2026-01-01", 3)}});
    ASSERT_TRUE(old.snapshot.week);
    EXPECT_EQ(old.snapshot.week->dailyBars, std::vector<double>(7, 0));
    EXPECT_EQ(old.snapshot.week->workUSD, 0);
    EXPECT_FALSE(old.snapshot.week->busiestDay);
}

TEST(CompanionSnapshotBuilder, sendsTheSixNewestDeals)
{
    std::vector<tarnwick::limits::DealEvent> events;
    for (int i = 9; i >= 1; --i)
        events.push_back(
            {.id = std::to_string(i), .title = "Reset " + std::to_string(i), .detectedAt = now().adding(i)});
    const Built built(LimitsState::empty(), std::nullopt, events);
    ASSERT_EQ(built.snapshot.deals.size(), 6u);
    EXPECT_EQ(built.snapshot.deals.front().title, "Reset 9");
    EXPECT_EQ(built.snapshot.deals.back().title, "Reset 4");
}

} // namespace
} // namespace tarnwick::companion

#include "DashboardScene.h"
#include "GeneratedHistory.h"
#include "dashboard/overview/BangForBuckCard.h"
#include "dashboard/overview/CompactModelList.h"
#include "dashboard/overview/DashboardLoadingState.h"
#include "dashboard/overview/HeroSummary.h"
#include "dashboard/overview/InsightsCard.h"
#include "dashboard/overview/WeekStrip.h"

namespace tarnwick::dashboard {
namespace {

using analytics::DashboardSnapshot;
using limits::ProviderKind;
using Kind = HeroSummary::Headline::Kind;

TEST(HeroSummary, headlineAndSummaryFollowWorthAgainstPlan)
{
    struct Case
    {
        double worth;
        double plan;
        Kind kind;
        std::string headline;
        std::string summary;
    };
    const Case cases[] = {
        {250, 100, Kind::paidOff, "Your plans paid for themselves 2.5\u00D7",
         "1.2K tokens \u00B7 worth $250 \u00E0 la carte \u00B7 you paid about $100"},
        {37.5, 100, Kind::partPaid, "Your plans are 38% paid back \u2014 so far",
         "1.2K tokens \u00B7 worth $37.5 \u00E0 la carte \u00B7 you paid about $100"},
        {0, 100, Kind::partPaid, "Your plans are 0% paid back \u2014 so far",
         "1.2K tokens \u00B7 worth $0 \u00E0 la carte \u00B7 you paid about $100"},
        {412.3, 0, Kind::noPlan, "Worth $412 \u00E0 la carte", "1.2K tokens \u00B7 worth $412 \u00E0 la carte"},
        {100, 100, Kind::paidOff, "Your plans paid for themselves 1.0\u00D7",
         "1.2K tokens \u00B7 worth $100 \u00E0 la carte \u00B7 you paid about $100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headline);
        const auto line = HeroSummary::headline(c.worth, c.plan);
        EXPECT_EQ(line.kind, c.kind);
        EXPECT_EQ(line.text(), c.headline);
        DashboardSnapshot snapshot;
        snapshot.totalTokens = 1234;
        snapshot.apiEquivalent = c.worth;
        snapshot.planEquivalent = c.plan;
        EXPECT_EQ(HeroSummary::summary(snapshot), c.summary);
    }
}

TEST(DashboardLoadingState, counterShowsFilesAndTheTruncatedPercent)
{
    using analytics::AnalyticsProgress;
    struct Case
    {
        std::optional<AnalyticsProgress> progress;
        std::optional<std::string> counter;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {AnalyticsProgress{"Preparing local history", 0, 0, 0, 0}, std::nullopt},
        {AnalyticsProgress{"Reading", 3, 12, 0, 0}, "3 of 12 sessions \u00B7 25%"},
        {AnalyticsProgress{"Reading", 3, 12, 999, 1000}, "3 of 12 sessions \u00B7 99%"},
        {AnalyticsProgress{"Reading", 12, 12, 1500, 1000}, "12 of 12 sessions \u00B7 100%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counter.value_or("none"));
        EXPECT_EQ(DashboardLoadingState::counter(c.progress), c.counter);
    }
}

analytics::PlanAssumption plan(ProviderKind provider, std::string label, double monthly, double cost)
{
    return {provider, std::move(label), monthly, 30, cost};
}

analytics::UsageRecord record(ProviderKind provider, double worth)
{
    analytics::UsageRecord r;
    r.provider = provider;
    r.costs.output = worth;
    return r;
}

TEST(BangForBuckCard, rowsRankPlansByWorthPerPlanDollar)
{
    using Row = BangForBuckCard::Row;
    struct Case
    {
        const char* name;
        std::vector<analytics::PlanAssumption> plans;
        std::vector<analytics::UsageRecord> records;
        std::vector<Row> rows;
    };
    const Case cases[] = {
        {"no plans", {}, {record(ProviderKind::codex, 10)}, {}},
        {"zero costs", {plan(ProviderKind::claude, "Max", 100, 0)}, {record(ProviderKind::claude, 10)}, {}},
        {"no records",
         {plan(ProviderKind::claude, "Pro", 20, 20), plan(ProviderKind::codex, "Plus", 20, 10)},
         {record(ProviderKind::codex, 30)},
         {{ProviderKind::codex, "Plus", 20, 3}, {ProviderKind::claude, "Pro", 20, 0}}},
        {"ties keep the plans' order",
         {plan(ProviderKind::claude, "Max", 100, 50), plan(ProviderKind::codex, "Pro", 200, 100)},
         {record(ProviderKind::codex, 60), record(ProviderKind::claude, 100), record(ProviderKind::codex, 140)},
         {{ProviderKind::claude, "Max", 100, 2}, {ProviderKind::codex, "Pro", 200, 2}}},
        {"sums the provider's records",
         {plan(ProviderKind::codex, "Pro", 200, 100)},
         {record(ProviderKind::codex, 1000), record(ProviderKind::claude, 5), record(ProviderKind::codex, 234)},
         {{ProviderKind::codex, "Pro", 200, 12.34}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DashboardSnapshot snapshot;
        snapshot.planAssumptions = c.plans;
        snapshot.records = c.records;
        const auto rows = BangForBuckCard::rows(snapshot);
        ASSERT_EQ(rows.size(), c.rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].provider, c.rows[i].provider);
            EXPECT_EQ(rows[i].plan, c.rows[i].plan);
            EXPECT_EQ(rows[i].monthly, c.rows[i].monthly);
            EXPECT_NEAR(rows[i].multiple, c.rows[i].multiple, 1e-9);
        }
    }
}

TEST(BangForBuckCard, metersAreProportionalWithAFloorAndAMinimumScale)
{
    using Row = BangForBuckCard::Row;
    const auto fractions = [](std::vector<double> multiples) {
        std::vector<Row> rows;
        for (double m : multiples)
            rows.push_back({ProviderKind::codex, "Pro", 20, m});
        return BangForBuckCard::meterFractions(rows);
    };
    EXPECT_EQ(fractions({4, 1, 0}), (std::vector<double>{1, 0.25, 0.05}));
    const auto small = fractions({0.004, 0.002});
    EXPECT_NEAR(small[0], 0.4, 1e-12);
    EXPECT_NEAR(small[1], 0.2, 1e-12);
    EXPECT_EQ(BangForBuckCard::monthlyText(200), "$200/mo");
    EXPECT_EQ(BangForBuckCard::monthlyText(19.99), "$19/mo");
}

class OverviewCardsScene : public DashboardScene
{
protected:
    void showCard(const ui::View& view, QSizeF size = {296, 600})
    {
        show(view, size);
        advance(2);
    }
};

TEST_F(OverviewCardsScene, bangForBuckDrawsOneRowPerPlanWithItsMultipleAndPrice)
{
    auto snapshot = std::make_shared<DashboardSnapshot>();
    snapshot->planAssumptions = {plan(ProviderKind::codex, "Pro", 200, 100)};
    snapshot->records = {record(ProviderKind::codex, 1234)};
    showCard(ui::component(BangForBuckCard{snapshot}));
    EXPECT_TRUE(drawn("Codex Pro"));
    EXPECT_TRUE(drawn("12.3\u00D7"));
    EXPECT_TRUE(drawn("$200/mo"));
    EXPECT_TRUE(drawn("YOURS"));
    EXPECT_FALSE(drawn(BangForBuckCard::noPlansText));

    showCard(ui::component(BangForBuckCard{std::make_shared<DashboardSnapshot>()}));
    EXPECT_TRUE(drawn(BangForBuckCard::noPlansText));
    EXPECT_FALSE(drawn(BangForBuckCard::note));
}

analytics::ModelSummary summary(std::string model, std::optional<ProviderKind> provider, double worth, double share)
{
    analytics::ModelSummary m;
    m.provider = provider;
    m.harness = provider ? std::string(limits::harnessName(*provider)) : "Mixed";
    m.model = std::move(model);
    m.apiEquivalent = worth;
    m.share = share;
    return m;
}

TEST(CompactModelList, linesShowShareAndCompactWorth)
{
    DashboardSnapshot snapshot;
    snapshot.displayModels = {summary("gpt-5-codex", ProviderKind::codex, 999.99, 0),
                              summary("claude-opus-4-5", ProviderKind::claude, 1000, 0),
                              summary("Other (3 models)", std::nullopt, 12.5, 0)};
    auto lines = CompactModelList::lines(snapshot);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].worth, "$1,000");
    EXPECT_EQ(lines[1].worth, "$1.0K");
    for (const auto& line : lines) {
        EXPECT_EQ(line.share, "0.0%");
        EXPECT_EQ(line.meter, 0);
    }
    EXPECT_EQ(lines[2].harness, "Mixed");

    snapshot.displayModels[0].share = 0.25;
    snapshot.displayModels[1].share = 0.5;
    lines = CompactModelList::lines(snapshot);
    EXPECT_EQ(lines[0].meter, 0.5);
    EXPECT_EQ(lines[1].meter, 1);
    EXPECT_EQ(lines[1].share, "50.0%");
}

TEST(WeekStrip, detailsJoinThePlanAndTheBusiestDay)
{
    using Week = analytics::DashboardCalculator::WeekSummary;
    struct Case
    {
        Week week;
        std::string details;
    };
    const Case cases[] = {
        {Week{0, 0, std::nullopt}, ""},
        {Week{120, 38.40, std::nullopt}, "for about $38 of plan"},
        {Week{120, 38.50, std::nullopt}, "for about $39 of plan"},
        {Week{120, 0, "Tue"}, "busiest day Tue"},
        {Week{120, 11.2, "Wed"}, "for about $11 of plan \u00B7 busiest day Wed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.details);
        EXPECT_EQ(WeekStrip::details(c.week), c.details);
    }
}

TEST(InsightsCard, swipeTargetWrapsAndIgnoresShortDrags)
{
    struct Case
    {
        int n;
        int s;
        double dx;
        std::optional<int> target;
    };
    const Case cases[] = {
        {1, 0, -80, std::nullopt},
        {0, 0, -80, std::nullopt},
        {3, 0, -31, 1},
        {3, 2, -31, 0},
        {3, 0, 31, 2},
        {3, 1, 31, 0},
        {3, 1, -30, std::nullopt},
        {3, 1, 30, std::nullopt},
        {3, 1, 0, std::nullopt},
        {2, 0, 200, 1},
        {2, 1, -200, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.n << " " << c.s << " " << c.dx);
        EXPECT_EQ(InsightsCard::swipeTarget(c.n, c.s, c.dx), c.target);
    }
    EXPECT_EQ(InsightsCard::shownIndex(5, 2), 1);
    EXPECT_EQ(InsightsCard::shownIndex(0, 1), 0);
}

TEST(InsightsCard, horizontalWheelScrollsAddUpToOneSwipePerGesture)
{
    InsightsCard::WheelSwipe wheel;
    using Step = std::pair<bool, std::optional<int>>;
    EXPECT_EQ(wheel.add({0, -40}, 3, 0), (Step{false, std::nullopt})); // vertical: for the pane
    EXPECT_EQ(wheel.add({-12, 2}, 3, 0), (Step{true, std::nullopt}));
    EXPECT_EQ(wheel.add({-12, 0}, 3, 0), (Step{true, std::nullopt}));
    EXPECT_EQ(wheel.add({-12, 0}, 3, 0), (Step{true, 1})); // past 30 points, like a drag
    EXPECT_EQ(wheel.add({-60, 0}, 3, 1), (Step{true, std::nullopt})); // the same gesture goes on
    wheel.settle();
    EXPECT_EQ(wheel.add({45, 0}, 3, 1), (Step{true, 0}));
    wheel.settle();
    EXPECT_EQ(wheel.add({-80, 0}, 1, 0), (Step{true, std::nullopt})); // one insight: nothing moves
}

TEST(InsightsCard, insightsComeInOrderWhenPresentAndTheWeekAlways)
{
    analytics::DashboardCalculator::WeekSummary week{10, 5, std::nullopt};
    EXPECT_EQ(InsightsCard::insights(std::nullopt, {}, week, std::nullopt).size(), 1u);
    limits::DealEvent deal;
    deal.title = "Double limits";
    const auto all =
        InsightsCard::insights(analytics::CursorActivity{}, {deal, limits::DealEvent{}}, week, std::string("note"));
    ASSERT_EQ(all.size(), 4u);
    EXPECT_TRUE(std::holds_alternative<analytics::CursorActivity>(all[0]));
    EXPECT_EQ(std::get<limits::DealEvent>(all[1]).title, "Double limits");
    EXPECT_TRUE(std::holds_alternative<analytics::DashboardCalculator::WeekSummary>(all[2]));
    EXPECT_EQ(std::get<InsightsCard::Coverage>(all[3]).note, "note");

    EXPECT_EQ(InsightsCard::weekDetail(week), "for about $5 of plan");
    EXPECT_EQ(InsightsCard::weekDetail({10, 5, "Mon"}), "for about $5 of plan \u00B7 busiest day Mon");
    analytics::CursorActivity cursor;
    EXPECT_EQ(InsightsCard::cursorHeader(cursor), "Cursor");
    cursor.requestsThisWeek = 12;
    EXPECT_EQ(InsightsCard::cursorHeader(cursor), "12  Cursor requests this week");
}

class InsightsCardScene : public DashboardScene
{
protected:
    void showInsights(bool withCursor)
    {
        freshModel([withCursor](tarnwick::testing::ModelFixture& fixture) {
            if (withCursor) {
                analytics::CursorActivity activity;
                activity.requestsThisWeek = 42;
                activity.aiLinesAdded = 30;
                activity.humanLinesAdded = 70;
                fixture.cursor.setActivity(activity);
            }
            limits::DealEvent deal;
            deal.title = "Codex limits reset early";
            deal.detail = "Your weekly window refilled.";
            if (withCursor)
                fixture.limits.events = {deal};
        });
        if (withCursor) {
            model->loadCursorActivityNow();
        }
        auto snapshot = std::make_shared<DashboardSnapshot>(testing::generatedSnapshot());
        const auto figures = OverviewFigures::make(snapshot, model->clock().now());
        auto list = InsightsCard::insights(model->cursorActivity.get(), model->dealEvents(), figures->week,
                                           figures->coverageNote);
        show(ui::component(InsightsCard{figures, std::move(list)}), {296, 300});
        advance(2);
    }
    std::size_t dotCount()
    {
        std::size_t count = 0;
        for (const auto& [fill, item] : scene.displayList().drawnOf<ui::FillOp>())
            if (item.bounds.height() == 6 && (item.bounds.width() == 6 || item.bounds.width() == 22))
                ++count;
        return count;
    }
    // Where the page dots are: they stay put from one slide to the next.
    double dotsTop()
    {
        for (const auto& [fill, item] : scene.displayList().drawnOf<ui::FillOp>())
            if (item.bounds.height() == 6 && (item.bounds.width() == 6 || item.bounds.width() == 22))
                return item.bounds.top();
        return -1;
    }
    void drag(double dx)
    {
        const QPointF start = drawn("ON THIS COMPUTER")->frame.bottomLeft() + QPointF(120, 40);
        scene.pointerPressed(start);
        scene.pointerMoved(start + QPointF(dx / 2, 0));
        scene.pointerMoved(start + QPointF(dx, 0));
        scene.pointerReleased(start + QPointF(dx, 0));
        settle();
        advance(2);
    }
};

TEST_F(InsightsCardScene, onlyTheWeekShowsNoDotsAndIgnoresSwipes)
{
    showInsights(false);
    EXPECT_TRUE(drawn("THIS WEEK"));
    EXPECT_EQ(dotCount(), 0u);
    drag(-80);
    EXPECT_TRUE(drawn("THIS WEEK"));
}

TEST_F(InsightsCardScene, swipesAndDotsMoveBetweenInsights)
{
    showInsights(true);
    ASSERT_TRUE(drawn("  Cursor requests this week") || drawn("42  Cursor requests this week"));
    EXPECT_EQ(dotCount(), 3u);
    EXPECT_TRUE(drawn("AI wrote 30% of your committed lines"));

    const double dots = dotsTop();
    drag(-80); // towards the leading edge: the next one
    EXPECT_TRUE(drawn("DEAL DETECTED"));
    EXPECT_EQ(dotsTop(), dots);
    EXPECT_FALSE(drawn("AI wrote 30% of your committed lines"));
    drag(25); // too short
    EXPECT_TRUE(drawn("DEAL DETECTED"));
    drag(80); // back
    EXPECT_TRUE(drawn("AI wrote 30% of your committed lines"));
    drag(80); // wraps to the last
    EXPECT_TRUE(drawn("THIS WEEK"));
    EXPECT_EQ(dotsTop(), dots);

    // A horizontal touchpad scroll moves on once, then again after a pause.
    const QPointF over = drawn("ON THIS COMPUTER")->frame.bottomLeft() + QPointF(120, 40);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(scene.scroll(over, {-15, 1}));
    settle();
    advance(2);
    EXPECT_TRUE(drawn("AI wrote 30% of your committed lines"));
    EXPECT_TRUE(scene.scroll(over, {-40, 0}));
    settle();
    advance(2);
    EXPECT_TRUE(drawn("DEAL DETECTED"));
    drag(-80);
    EXPECT_TRUE(drawn("THIS WEEK"));

    // The first dot jumps straight back.
    for (const auto& [fill, item] : scene.displayList().drawnOf<ui::FillOp>())
        if (item.bounds.height() == 6 && item.bounds.width() == 6) {
            click(item.bounds.center());
            break;
        }
    EXPECT_TRUE(drawn("AI wrote 30% of your committed lines"));
}

// Each dot is a page tab that says the insight it shows, the current one selected, in a tab list.
TEST_F(InsightsCardScene, dotsSayTheInsightTheyShowWithTheCurrentOneSelected)
{
    showInsights(true);
    const auto dots = [this] {
        std::vector<std::pair<std::string, bool>> found;
        const auto elements = scene.accessibilityElements();
        for (const auto& e : elements)
            if (hasTrait(e.traits, ui::AccessibilityTraits::tab)) {
                found.emplace_back(e.label, hasTrait(e.traits, ui::AccessibilityTraits::selected));
                EXPECT_TRUE(e.parent && elements[*e.parent].label == "Insights" &&
                            hasTrait(elements[*e.parent].traits, ui::AccessibilityTraits::tabList));
            }
        return found;
    };
    const std::string cursor = "42 Cursor requests this week. AI wrote 30% of your committed lines";
    const std::string deal = "Deal detected: Codex limits reset early. Your weekly window refilled.";
    const auto found = dots();
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], std::pair(cursor, true));
    EXPECT_EQ(found[1], std::pair(deal, false));
    EXPECT_TRUE(found[2].first.starts_with("This week $")) << found[2].first;
    EXPECT_NE(found[2].first.find(" of measured work for about $"), std::string::npos) << found[2].first;
    for (const auto& e : scene.accessibilityElements())
        if (e.label == found[2].first)
            EXPECT_TRUE(e.pressable);

    drag(-80);
    EXPECT_EQ(dots()[1], std::pair(deal, true));
}

TEST(InsightsCard, eachInsightIsSpokenInWords)
{
    analytics::CursorActivity quiet;
    analytics::DashboardCalculator::WeekSummary week{.apiEquivalent = 0, .planCost = 46, .busiestDay = std::nullopt};
    auto busy = week;
    busy.busiestDay = "Tue";
    const struct
    {
        InsightsCard::Insight insight;
        std::string spoken;
    } cases[] = {
        {quiet, "Cursor"},
        {week, "This week $0 of measured work for about $46 of plan"},
        {busy, "This week $0 of measured work for about $46 of plan, busiest day Tue"},
        {InsightsCard::Coverage{"Only 30 days are kept."},
         "Measurement window: Why Claude looks small here. Only 30 days are kept."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InsightsCard::spokenText(c.insight), c.spoken);
}

// The keyboard reaches every insight: Tab stops on the current dot, Left and Right show the one
// beside it (stopping at the ends), and focus follows to its dot, ring and all.
TEST_F(InsightsCardScene, theKeyboardReachesEveryInsight)
{
    showInsights(true);
    const std::string cursor = "42 Cursor requests this week. AI wrote 30% of your committed lines";
    ASSERT_TRUE(tabTo(cursor));
    // The card's only stop: Tab comes round to the same dot, not to the others.
    ASSERT_TRUE(scene.moveFocus(true));
    EXPECT_EQ(focusedLabel(), cursor);
    const struct
    {
        int key;
        const char* focused; // how the focused dot's name starts
        const char* shows;
    } steps[] = {
        {Qt::Key_Right, "Deal detected: ", "DEAL DETECTED"},
        {Qt::Key_Right, "This week $", "THIS WEEK"},
        {Qt::Key_Right, "This week $", "THIS WEEK"},
        {Qt::Key_Left, "Deal detected: ", "DEAL DETECTED"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.focused);
        EXPECT_TRUE(press(step.key));
        EXPECT_TRUE(focusedLabel().starts_with(step.focused)) << focusedLabel();
        EXPECT_TRUE(scene.isFocusVisible());
        EXPECT_TRUE(drawn(step.shows));
    }
}

} // namespace
} // namespace tarnwick::dashboard

#include "dashboard/overview/OverviewPane.h"

#include "DashboardScene.h"
#include "GeneratedHistory.h"
#include "dashboard/overview/CompactModelList.h"
#include "dashboard/overview/DashboardLoadingState.h"
#include "dashboard/overview/EmptyHistoryState.h"
#include "dashboard/overview/HeroSummary.h"
#include "dashboard/overview/OverviewTopBar.h"
#include "dashboard/overview/ShareAction.h"
#include "dashboard/overview/WeekStrip.h"
#include "design/TarnwickPalette.h"
#include "design/kit/PreviewRender.h"
#include "ui/RenderToImage.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace tarnwick::dashboard {
namespace {

using analytics::HistoryRange;
using analytics::ProviderFilter;
using Content = OverviewPane::Content;

TEST(OverviewPaneContent, choosesLoadingEmptyOrOverview)
{
    struct Case
    {
        bool hasDashboard;
        std::uint64_t tokens;
        HistoryRange range;
        ProviderFilter filter;
        Content expected;
    };
    const Case cases[] = {
        {false, 0, HistoryRange::all, ProviderFilter::both, Content::loading},
        {false, 5, HistoryRange::sevenDays, ProviderFilter::codex, Content::loading},
        {false, 0, HistoryRange::thirtyDays, ProviderFilter::claude, Content::loading},
        {true, 0, HistoryRange::all, ProviderFilter::both, Content::empty},
        {true, 0, HistoryRange::sevenDays, ProviderFilter::both, Content::overview},
        {true, 0, HistoryRange::all, ProviderFilter::claude, Content::overview},
        {true, 1, HistoryRange::all, ProviderFilter::both, Content::overview},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.hasDashboard << " " << c.tokens << " " << rawValue(c.range) << " " << rawValue(c.filter));
        EXPECT_EQ(OverviewPane::content(c.hasDashboard, c.tokens, c.range, c.filter), c.expected);
    }
}

class OverviewPaneTest : public DashboardScene
{
protected:
    // A model whose dashboard is the generated three-year history.
    void showGenerated(bool preview = false, design::ColorScheme scheme = design::ColorScheme::light)
    {
        freshModel(
            [](tarnwick::testing::ModelFixture& fixture) { fixture.limits.current = testing::generatedLimits(); });
        model->dashboard = testing::generatedSnapshot();
        show(ui::component(OverviewPane{}).environment<design::IsPreviewRenderKey>(preview), {1140, 1400}, scheme);
        advance(2); // the entrance
    }
    double topOf(const std::string& text)
    {
        const auto found = drawn(text);
        EXPECT_TRUE(found) << "no text " << text;
        return found ? found->frame.top() : -1;
    }
    // As drawn: upper-cased.
    std::string caption()
    {
        std::string text = HeroSummary::caption(*model->dashboard.get());
        for (char& c : text)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        return text;
    }
};

TEST_F(OverviewPaneTest, withoutAReportTheLoadingStateShowsWhateverTheSelection)
{
    freshModel();
    model->providerFilter = ProviderFilter::codex;
    model->historyRange = HistoryRange::sevenDays;
    ASSERT_FALSE(model->dashboard.get());
    show(ui::component(OverviewPane{}));
    EXPECT_TRUE(drawn(DashboardLoadingState::idlePhase));
    EXPECT_TRUE(drawn(DashboardLoadingState::privacyNote));
    EXPECT_FALSE(drawn("Try again"));
    EXPECT_FALSE(drawn(EmptyHistoryState::title));
}

TEST_F(OverviewPaneTest, aFailedFirstScanOffersTryAgainWhichScansWithoutRebuilding)
{
    freshModel();
    model->analyticsError = std::string("The Codex folder could not be read.");
    show(ui::component(OverviewPane{}));
    ASSERT_TRUE(drawn("The Codex folder could not be read."));
    EXPECT_EQ(drawn("The Codex folder could not be read.")->paint,
              ui::Paint(design::TarnwickPalette::light().ink(design::TarnwickPalette::light().critical)));
    clickText("Try again");
    EXPECT_TRUE(model->isIndexingHistory.get());
    fixture->runUntil([this] { return !model->isIndexingHistory.get(); });
    EXPECT_EQ(fixture->log.entries(), (std::vector<std::string>{"cursor", "scan"}));
}

TEST_F(OverviewPaneTest, aRunningScanShowsItsPhaseAndCounter)
{
    freshModel();
    model->analyticsProgress = analytics::AnalyticsProgress{"Reading Claude sessions", 3, 12, 0, 0};
    show(ui::component(OverviewPane{}));
    EXPECT_TRUE(drawn("Reading Claude sessions"));
    EXPECT_TRUE(drawn("3 of 12 sessions \u00B7 25%"));
}

TEST_F(OverviewPaneTest, zeroTokensUnderAllAndBothShowTheEmptyStateWhoseButtonScansAgain)
{
    freshModel([](tarnwick::testing::ModelFixture& fixture) { fixture.history.saved = analytics::AnalyticsReport{}; });
    ASSERT_TRUE(model->dashboard.get());
    show(ui::component(OverviewPane{}));
    EXPECT_TRUE(drawn(EmptyHistoryState::title));
    clickText("Scan again");
    fixture->runUntil([this] { return !model->isIndexingHistory.get(); });
    EXPECT_EQ(fixture->log.entries(), (std::vector<std::string>{"cursor", "scan"}));

    model->historyRange = HistoryRange::sevenDays; // no tokens there either, but a narrower selection
    settle();
    advance(2);
    EXPECT_FALSE(drawn(EmptyHistoryState::title));
    EXPECT_TRUE(drawn("WORTH VS WHAT YOU PAID"));
}

TEST_F(OverviewPaneTest, thePaneStartsBelowTheTopBarAndPreviewsCarryTheirOwnTopBar)
{
    showGenerated(false);
    EXPECT_NEAR(topOf(caption()), OverviewPane::topInset, 0.5);
    EXPECT_FALSE(drawn("Both")); // the window's own top bar has the selectors

    showGenerated(true);
    const auto bar = ui::renderToDisplayList(design::sednikTheme(
        ui::component(OverviewTopBar{}).environment<app::AppModelKey>(model), design::TarnwickStyle::theme()));
    ASSERT_TRUE(drawn("Both"));
    EXPECT_LT(topOf("Both"), topOf(caption()));
    EXPECT_NEAR(topOf(caption()), OverviewPane::previewTopInset + bar.size.height() + 14, 0.5);
}

TEST_F(OverviewPaneTest, rowsShareTheRightHandColumnSoTheLeftCardsLineUp)
{
    showGenerated();
    const auto worth = drawn("WORTH VS WHAT YOU PAID");
    const auto where = drawn("WHERE IT WENT");
    const auto bang = drawn("BEST BANG FOR BUCK");
    const auto weeks = drawn("LAST 12 WEEKS");
    const auto disk = drawn("ON DISK");
    const auto insights = drawn("ON THIS COMPUTER");
    ASSERT_TRUE(worth && where && bang && weeks && disk && insights);
    EXPECT_EQ(worth->frame.left(), where->frame.left());
    EXPECT_EQ(bang->frame.left(), weeks->frame.left());
    EXPECT_EQ(disk->frame.left(), weeks->frame.left());
    EXPECT_LT(bang->frame.top(), insights->frame.top());
    EXPECT_LT(weeks->frame.top(), disk->frame.top());
    // 20 at the right edge, a 296-point column with 16 points of card padding inside
    EXPECT_NEAR(bang->frame.left(), 1140 - 20 - OverviewPane::columnWidth + 16, 0.5);
    EXPECT_LT(worth->frame.top(), where->frame.top());
    EXPECT_LT(where->frame.top(), topOf("Share card"));
}

TEST_F(OverviewPaneTest, aPreviewRenderIsTallEnoughForEverythingItDraws)
{
    freshModel([](tarnwick::testing::ModelFixture& fixture) { fixture.limits.current = testing::generatedLimits(); });
    for (const bool plans : {true, false}) {
        SCOPED_TRACE(plans);
        auto snapshot = testing::generatedSnapshot();
        if (!plans) { // the plan-pricing text wraps onto several lines
            snapshot.planAssumptions.clear();
            snapshot.planEquivalent = 0;
        }
        model->dashboard = snapshot;
        const auto rendered =
            ui::renderToDisplayList(design::sednikTheme(ui::component(OverviewPane{})
                                                            .environment<app::AppModelKey>(model)
                                                            .environment<design::IsPreviewRenderKey>(true),
                                                        design::TarnwickStyle::theme())
                                        .frame(ui::View::Frame{.width = 1140}));
        double bottom = 0;
        for (const auto& item : rendered.list.drawn())
            bottom = std::max(bottom, item.bounds.bottom());
        const auto share = rendered.list.text("Share card");
        ASSERT_TRUE(share);
        EXPECT_NEAR(bottom, rendered.size.height(), 0.5);
        // the week strip's card and the pane's 20-point bottom padding
        EXPECT_LE(share->frame.bottom() + 16 + 20, rendered.size.height());
    }
}

TEST_F(OverviewPaneTest, theShareCardSaysSavingThenWhatHappened)
{
    freshModel([](tarnwick::testing::ModelFixture& fixture) { fixture.limits.current = testing::generatedLimits(); });
    model->dashboard = testing::generatedSnapshot();
    std::vector<ShareReplies> pending;
    QSize cardSize;
    const ShareAction action = [&](QImage card, ShareReplies replies) {
        cardSize = card.size();
        pending.push_back(std::move(replies));
    };
    show(ui::component(OverviewPane{}).environment<ShareActionKey>(action), {1140, 1400});
    advance(2);

    clickText("Share card");
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(cardSize, QSize(1400, 732)) << "drawn here, saved by the action";
    EXPECT_TRUE(drawn("Saving…"));
    clickText("Saving…");
    EXPECT_EQ(pending.size(), 1u) << "one save at a time";

    const std::string reason =
        "Could not write /home/ana/Downloads/Tarnwick-week-2026-08-11.png: No space left on device";
    pending[0].saved(platform::Error{"posix", 28, reason});
    settle();
    EXPECT_TRUE(drawn(WeekStrip::failureText(platform::Error{"posix", 28, reason})));
    EXPECT_TRUE(drawn("Share card"));
    EXPECT_EQ(announced(), std::vector<std::string>{WeekStrip::failureText(platform::Error{"posix", 28, reason})});

    clickText("Share card");
    ASSERT_EQ(pending.size(), 2u);
    pending[1].saved(std::filesystem::path("/home/ana/Downloads/Tarnwick-week-2026-08-11.png"));
    settle();
    EXPECT_TRUE(drawn("Saved to Downloads"));
    EXPECT_FALSE(drawn(WeekStrip::failureText(platform::Error{"posix", 28, reason})));
    EXPECT_EQ(announced(), std::vector<std::string>{WeekStrip::savedAnnouncement});

    // Saved, but no file manager showed it: said under the strip, the card still saved.
    const platform::Error notShown{"desktop", 2, "no file manager is set up to show it on this computer"};
    pending[1].notShown(notShown);
    settle();
    EXPECT_EQ(WeekStrip::notShownText(notShown),
              "Saved to Downloads, but it could not be shown: no file manager is set up to show it on this computer");
    EXPECT_TRUE(drawn(WeekStrip::notShownText(notShown)));
    EXPECT_TRUE(drawn("Saved to Downloads"));
}

// The scan's error stays in sight: above everything else, with the overview still below it.
TEST_F(OverviewPaneTest, anErrorLeavesTheOverviewAndShowsTheBannerFirst)
{
    showGenerated();
    const double weekTop = topOf("Share card");
    model->analyticsError = std::string("Scan failed: disk full");
    settle();
    const auto banner = drawn("Scan failed: disk full");
    ASSERT_TRUE(banner);
    EXPECT_GT(topOf("Share card"), weekTop);
    for (const auto& text : scene.displayList().texts()) {
        if (text.opacity > 0 && text.text != banner->text) {
            EXPECT_GT(text.frame.top(), banner->frame.top()) << text.text;
        }
    }
    bool warning = false;
    for (const auto& [symbol, item] : scene.displayList().drawnOf<ui::SymbolOp>())
        warning = warning || symbol->name == "exclamationmark.triangle.fill";
    EXPECT_TRUE(warning);
}

TEST_F(OverviewPaneTest, theCoverageNoteOpensWhereItWentOnlyWhenThereIsOne)
{
    showGenerated();
    // The generated history has Claude from its first day: no note, the list starts the card.
    ASSERT_FALSE(model->claudeCoverageNote());
    const double title = drawn("WHERE IT WENT")->frame.bottom();
    const auto& first = model->dashboard.get()->displayModels.front();
    EXPECT_NEAR(topOf(analytics::TarnwickFormat::modelDisplayName(first.model)), title + 12 + 6.5, 2);
}

// The note is kept with the figures, so it must follow each report the model sets: one whose
// Claude records start late shows it in "Where it went" and among the insights.
TEST_F(OverviewPaneTest, theKeptCoverageNoteFollowsEachReport)
{
    // The insights' page dots: none for the week alone.
    const auto dots = [this] {
        std::size_t count = 0;
        for (const auto& [fill, item] : scene.displayList().drawnOf<ui::FillOp>())
            if (item.bounds.height() == 6 && (item.bounds.width() == 6 || item.bounds.width() == 22))
                ++count;
        return count;
    };
    showGenerated();
    ASSERT_FALSE(model->claudeCoverageNote());
    EXPECT_EQ(dots(), 0u);
    auto report = testing::generatedHistory();
    std::erase_if(report.records, [](const analytics::UsageRecord& record) {
        return record.provider == limits::ProviderKind::claude && record.day < "2025-01-01";
    });
    model->report = std::make_shared<const analytics::AnalyticsReport>(std::move(report));
    settle();
    const auto note = model->claudeCoverageNote();
    ASSERT_TRUE(note);
    EXPECT_TRUE(drawn(*note));
    EXPECT_EQ(dots(), 2u); // the week and the coverage
}

// The pane keeps its figures between rebuilds: they must follow every dashboard the model sets
// and the turn of the day, whatever else rebuilds the pane.
TEST_F(OverviewPaneTest, keptFiguresFollowEachNewDashboardAndTheTurnOfTheDay)
{
    freshModel([](tarnwick::testing::ModelFixture& fixture) {
        fixture.limits.current = testing::generatedLimits();
        fixture.clock.advance(testing::generatedNow().secondsSince(fixture.clock.now()));
    });
    model->dashboard = testing::generatedSnapshot();
    show(ui::component(OverviewPane{}), {1140, 1400});
    advance(2);
    const auto weekText = [this] {
        const auto& snapshot = *model->dashboard.get();
        const auto week = analytics::DashboardCalculator::weekSummary(*snapshot.report, snapshot.planAssumptions,
                                                                      model->clock().now());
        // The week strip's headline as drawn.
        return analytics::TarnwickFormat::money(week.apiEquivalent, false) + "  of work this week";
    };
    const std::string busyWeek = weekText();
    ASSERT_NE(busyWeek, "$0  of work this week");
    EXPECT_TRUE(drawn(busyWeek));
    EXPECT_TRUE(drawn(caption()));

    // A dashboard of another period: its own caption, not the kept one.
    const std::string allTime = caption();
    model->dashboard = testing::generatedSnapshot(HistoryRange::sevenDays);
    settle();
    ASSERT_NE(caption(), allTime);
    EXPECT_TRUE(drawn(caption()));
    EXPECT_FALSE(drawn(allTime));

    // Ten days on, nothing falls in the week; a rebuild for another reason shows it.
    fixture->clock.advance(10 * 86400);
    model->analyticsError = std::string("Scan failed: disk full");
    settle();
    ASSERT_EQ(weekText(), "$0  of work this week");
    EXPECT_TRUE(drawn(weekText()));
    EXPECT_FALSE(drawn(busyWeek));
}

// The card of a drawn title: the smallest rounded card around it.
std::optional<QRectF> cardAround(const ui::DisplayList& list, const QRectF& title)
{
    std::optional<QRectF> card;
    for (const auto& [op, drawn] : list.drawnOf<ui::StrokeOp>())
        if (op->shape == ui::Shape::roundedRectangle(13) && drawn.bounds.contains(title) &&
            (!card || card->height() > drawn.bounds.height()))
            card = drawn.bounds;
    return card;
}

TEST_F(OverviewPaneTest, theSecondRowsCardsEndTogether)
{
    showGenerated();
    const auto where = cardAround(scene.displayList(), drawn("WHERE IT WENT")->frame);
    const auto disk = cardAround(scene.displayList(), drawn("ON DISK")->frame);
    ASSERT_TRUE(where && disk);
    EXPECT_NEAR(where->bottom(), disk->bottom(), 0.5);
}

TEST_F(OverviewPaneTest, aPeriodWithoutUsageSaysSoWhereItWent)
{
    showGenerated();
    auto empty = *model->dashboard.get();
    empty.models.clear();
    empty.displayModels.clear();
    model->dashboard = empty;
    settle();
    const auto line = drawn(std::string(CompactModelList::noUsage));
    ASSERT_TRUE(line);
    const auto card = cardAround(scene.displayList(), drawn("WHERE IT WENT")->frame);
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->contains(line->frame));
    EXPECT_TRUE(drawn("All models \u2192"));
}

TEST_F(OverviewPaneTest, theModelsLinkSwitchesTheTab)
{
    showGenerated();
    clickText("All models \u2192");
    EXPECT_EQ(model->activeTab.get(), app::AppTab::models);
}

// The custom paths drawn (chart lines and areas, hover marks), known by their builders: building
// a view again makes new ones.
std::vector<std::uint64_t> pathShapes(const ui::DisplayList& list)
{
    std::vector<std::uint64_t> shapes;
    for (const auto& [op, drawn] : list.drawnOf<ui::FillOp>())
        if (op->shape.kind() == ui::Shape::Kind::path)
            shapes.push_back(op->shape.hash());
    for (const auto& [op, drawn] : list.drawnOf<ui::StrokeOp>())
        if (op->shape.kind() == ui::Shape::Kind::path)
            shapes.push_back(op->shape.hash());
    std::sort(shapes.begin(), shapes.end());
    return shapes;
}

bool includes(const std::vector<std::uint64_t>& all, const std::vector<std::uint64_t>& part)
{
    return std::includes(all.begin(), all.end(), part.begin(), part.end());
}

TEST_F(OverviewPaneTest, aPointerMoveOverAChartOrTheHeatmapRebuildsOnlyItsReadout)
{
    showGenerated();
    const auto still = pathShapes(scene.displayList());
    ASSERT_FALSE(still.empty());
    const auto tooltipShown = [&] { return drawn("You're ahead by") || drawn("Your plan"); };
    const auto heatmapTooltipShown = [&] {
        for (const auto& text : scene.displayList().texts())
            if (text.opacity > 0 && (text.text == "Quiet day" || text.text.ends_with(" tokens")))
                return true;
        return false;
    };

    const QRectF chartTitle = drawn("WORTH VS WHAT YOU PAID")->frame;
    scene.pointerMoved(chartTitle.bottomLeft() + QPointF(200, 120));
    settle();
    advance(1);
    ASSERT_TRUE(tooltipShown());
    // The chart's area and lines are the very ones drawn before: only the hover layer was built.
    const auto hovering = pathShapes(scene.displayList());
    EXPECT_TRUE(includes(hovering, still));
    EXPECT_GT(hovering.size(), still.size()); // the rule and the dots

    std::optional<QPointF> cell; // the middle of a heatmap cell in the second week
    for (const auto& [op, drawn] : scene.displayList().drawnOf<ui::FillOp>())
        if (op->shape.kind() == ui::Shape::Kind::roundedRectangle && op->shape.cornerRadius() == 3.5 && !cell)
            cell = drawn.bounds.center() + QPointF(drawn.bounds.width() + 4, 0);
    ASSERT_TRUE(cell);
    scene.pointerMoved(*cell);
    settle();
    advance(1);
    EXPECT_FALSE(tooltipShown());
    EXPECT_TRUE(heatmapTooltipShown());
    EXPECT_EQ(pathShapes(scene.displayList()), still); // nothing else was built again

    scene.pointerExited();
    settle();
    advance(3);
    EXPECT_FALSE(heatmapTooltipShown());
    EXPECT_EQ(pathShapes(scene.displayList()), still);
}

} // namespace
} // namespace tarnwick::dashboard

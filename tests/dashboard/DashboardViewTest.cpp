#include "dashboard/DashboardView.h"

#include "DashboardScene.h"
#include "dashboard/overview/EmptyHistoryState.h"
#include "design/TarnwickPalette.h"

#include <algorithm>

#include <map>

namespace tarnwick::dashboard {
namespace {

using app::AppTab;

// Panes that count how often they come into the tree and keep a tap count of their own; every
// pane's button lies at the same place.
struct CountingPanes
{
    std::map<AppTab, int> built;

    ui::View make(AppTab tab)
    {
        const std::string name(app::rawValue(tab));
        return ui::component([this, tab, name](ui::Context& context) {
            auto taps = context.state(0);
            return ui::vstack({
                       ui::button([taps] { taps.set(taps.get() + 1); }, ui::text("Tap " + name)),
                       ui::text(name + " taps " + std::to_string(taps.get())),
                   })
                .frame(ui::View::FlexibleFrame{.maxWidth = ui::infinity, .maxHeight = ui::infinity})
                .onAppear([this, tab] { ++built[tab]; });
        });
    }
    DashboardView view()
    {
        return DashboardView{[this](AppTab tab) { return make(tab); }};
    }
};

class DashboardViewTest : public DashboardScene
{
protected:
    double opacityOf(const std::string& text)
    {
        const auto found = drawn(text);
        return found ? found->opacity : 0;
    }

    CountingPanes panes;
};

TEST_F(DashboardViewTest, buildsOnlyThePanesOfTabsShown)
{
    show(ui::component(panes.view()));
    EXPECT_EQ(panes.built, (std::map<AppTab, int>{{AppTab::overview, 1}}));

    model->activeTab = AppTab::deals;
    settle();
    model->activeTab = AppTab::overview;
    settle();
    EXPECT_EQ(panes.built, (std::map<AppTab, int>{{AppTab::overview, 1}, {AppTab::deals, 1}}));
}

TEST_F(DashboardViewTest, settingsIsBuiltAheadAMomentAfterEachOpening)
{
    show(ui::component(panes.view()), {1100, 760}, design::ColorScheme::light, true);
    advance(DashboardView::settingsBuildAhead / 2);
    EXPECT_FALSE(panes.built.contains(AppTab::settings));
    advance(DashboardView::settingsBuildAhead);
    EXPECT_EQ(panes.built, (std::map<AppTab, int>{{AppTab::overview, 1}, {AppTab::settings, 1}}));
    EXPECT_EQ(opacityOf("Tap settings"), 0);

    // Closed, it lets Settings go; opened again, it builds it ahead again, a moment later.
    const auto reopen = [&](std::uint64_t times) {
        scene.setEnvironment(scene.environment().with<DashboardClosingsKey>(times));
        settle();
        scene.setEnvironment(scene.environment().with<DashboardOpeningsKey>(times + 1));
        settle();
    };
    reopen(1);
    advance(DashboardView::settingsBuildAhead / 2);
    EXPECT_EQ(panes.built[AppTab::settings], 1);
    advance(DashboardView::settingsBuildAhead);
    EXPECT_EQ(panes.built[AppTab::settings], 2);

    // A close before the moment came leaves the next opening to build it.
    reopen(2);
    reopen(3);
    advance(DashboardView::settingsBuildAhead * 2);
    EXPECT_EQ(panes.built[AppTab::settings], 3);

    model->activeTab = AppTab::settings;
    settle();
    EXPECT_EQ(opacityOf("Tap settings"), 1);
    EXPECT_EQ(panes.built[AppTab::settings], 3); // shown, not built again
}

// On a small screen the panes keep their minimum width and scroll sideways, but the empty
// overview's message is centred in what shows and read whole.
TEST_F(DashboardViewTest, aNarrowWindowShowsTheEmptyOverviewsMessageWhole)
{
    freshModel([](testing::ModelFixture& fixture) { fixture.history.saved = analytics::AnalyticsReport{}; });
    const QSizeF narrow(660, 410);
    show(ui::component(DashboardView{}), narrow);
    double left = narrow.width(), right = 0;
    for (const auto& text : scene.displayList().texts()) {
        if (text.frame.left() < SidebarView::width)
            continue; // the sidebar's
        left = std::min(left, text.frame.left());
        right = std::max(right, text.frame.right());
    }
    ASSERT_TRUE(drawn(EmptyHistoryState::title));
    EXPECT_LE(right, narrow.width());
    const double paneMiddle = (SidebarView::width + narrow.width()) / 2;
    EXPECT_NEAR((left + right) / 2, paneMiddle, 2);
}

TEST_F(DashboardViewTest, openingOnSettingsBuildsOnlySettings)
{
    freshModel();
    model->activeTab = AppTab::settings;
    show(ui::component(panes.view()));
    EXPECT_EQ(panes.built, (std::map<AppTab, int>{{AppTab::settings, 1}}));

    clickText("Dashboard"); // the back row
    EXPECT_EQ(model->activeTab.get(), AppTab::overview);
    EXPECT_EQ(panes.built, (std::map<AppTab, int>{{AppTab::settings, 1}, {AppTab::overview, 1}}));
}

TEST_F(DashboardViewTest, aKeptPaneKeepsItsStateAndHiddenPanesTakeNoClicks)
{
    show(ui::component(panes.view()), {1100, 760}, design::ColorScheme::light, true);
    const QPointF button = drawn("Tap overview")->frame.center();
    click(button);
    EXPECT_TRUE(drawn("overview taps 1"));

    clickText("Deals");
    ASSERT_EQ(model->activeTab.get(), AppTab::deals);
    ASSERT_EQ(drawn("Tap deals")->frame.center(), button);
    click(button); // the overview's button lies here too, hidden
    EXPECT_TRUE(drawn("deals taps 1"));

    clickText("Overview");
    EXPECT_TRUE(drawn("overview taps 1")); // the same pane, not a new one
    EXPECT_EQ(panes.built[AppTab::overview], 1);
}

TEST_F(DashboardViewTest, aClosedWindowKeepsOnlyThePaneItShows)
{
    show(ui::component(panes.view()), {1100, 760}, design::ColorScheme::light, true);
    const QPointF button = drawn("Tap overview")->frame.center();
    clickText("Deals");
    click(button);
    clickText("Models");
    clickText("Overview");
    click(button);
    ASSERT_TRUE(drawn("overview taps 1"));

    // The window closes on the overview, and again: only the overview's pane is left.
    for (std::uint64_t closings : {1, 2}) {
        scene.setEnvironment(scene.environment().with<DashboardClosingsKey>(closings));
        settle();
        EXPECT_TRUE(drawn("overview taps 1"));
    }
    // A pane let go is built anew when its tab shows again, with fresh state.
    clickText("Deals");
    EXPECT_TRUE(drawn("deals taps 0"));
    EXPECT_EQ(panes.built[AppTab::overview], 1);
    EXPECT_EQ(panes.built[AppTab::deals], 2);
    EXPECT_EQ(panes.built[AppTab::models], 1);
    // Settings may have been built ahead while the window was open, but a close does not bring it back.
    EXPECT_LE(panes.built[AppTab::settings], 1);
    clickText("Overview");
    EXPECT_TRUE(drawn("overview taps 1"));
    EXPECT_EQ(panes.built[AppTab::overview], 1);
}

TEST_F(DashboardViewTest, theTabChangeCrossFadesUnlessMotionIsReduced)
{
    struct Case
    {
        bool reduceMotion;
        double atStart;  // the incoming pane's opacity right after the change
        double halfway;  // after 0.06 s
    };
    for (const Case c : {Case{false, 0, 0.5}, Case{true, 1, 1}}) {
        SCOPED_TRACE(c.reduceMotion);
        freshModel();
        panes.built.clear();
        show(ui::component(panes.view()), {1100, 760}, design::ColorScheme::light, c.reduceMotion);
        model->activeTab = AppTab::deals;
        settle();
        EXPECT_NEAR(opacityOf("Tap deals"), c.atStart, 0.01);
        advance(0.06);
        if (c.reduceMotion)
            EXPECT_EQ(opacityOf("Tap deals"), 1);
        else {
            EXPECT_GT(opacityOf("Tap deals"), c.halfway); // ease-out: past half at half time
            EXPECT_LT(opacityOf("Tap deals"), 1);
            EXPECT_GT(opacityOf("Tap overview"), 0);
        }
        advance(0.07);
        EXPECT_EQ(opacityOf("Tap deals"), 1);
        EXPECT_EQ(opacityOf("Tap overview"), 0);
    }
}

TEST_F(DashboardViewTest, backgroundAndTopFadeFollowTheScheme)
{
    for (const auto scheme : {design::ColorScheme::light, design::ColorScheme::dark}) {
        SCOPED_TRACE(scheme == design::ColorScheme::dark ? "dark" : "light");
        freshModel();
        show(ui::component(panes.view()), {1100, 760}, scheme, true);
        const auto palette = design::TarnwickPalette::resolve(scheme);
        bool fade = false;
        for (const auto& [fill, item] : scene.displayList().drawnOf<ui::FillOp>())
            if (const auto* gradient = fill->paint.gradient(); gradient && item.bounds.height() == 58) {
                fade = true;
                EXPECT_EQ(item.bounds.left(), 192);
                EXPECT_EQ(gradient->stops.front().color, palette.background);
                EXPECT_EQ(gradient->stops.back().color, palette.background.opacity(0));
                // Opaque down to the bottom of the top bar's controls, so scrolled content never shows through.
                ASSERT_EQ(gradient->stops.size(), 3u);
                EXPECT_EQ(gradient->stops[1].color, palette.background);
                EXPECT_NEAR(gradient->stops[1].location * 58, DashboardView::topBackingHeight, 1e-9);
            }
        EXPECT_TRUE(fade);
    }
}

// Page Down, End and Home scroll the pane shown, not one kept faded out behind it, with nothing
// focused and the pointer away.
TEST_F(DashboardViewTest, pageKeysScrollThePaneShown)
{
    const auto tallPane = [](AppTab tab) {
        const std::string name(app::rawValue(tab));
        std::vector<ui::View> rows;
        for (int i = 0; i < 80; ++i)
            rows.push_back(ui::text(name + " row " + std::to_string(i)).frame({.height = 30}));
        return ui::scrollView(ui::vstack(std::move(rows)));
    };
    freshModel();
    show(ui::component(DashboardView{tallPane}), {1100, 700});
    model->activeTab = AppTab::history; // the overview stays behind it
    settle();
    advance(2);
    const auto topOf = [this](const std::string& text) -> std::optional<double> {
        const auto found = drawn(text);
        return found ? std::optional(found->frame.top()) : std::nullopt;
    };
    const auto historyTop = topOf("history row 0");
    ASSERT_TRUE(historyTop);
    const struct
    {
        int key;
        bool atTop; // history's first row where it started
    } steps[] = {{Qt::Key_PageDown, false}, {Qt::Key_Home, true}, {Qt::Key_End, false}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key);
        EXPECT_TRUE(press(step.key));
        EXPECT_EQ(topOf("history row 0") == historyTop, step.atTop);
    }
    EXPECT_TRUE(drawn("history row 79"));
    model->activeTab = AppTab::overview;
    settle();
    advance(2);
    EXPECT_EQ(topOf("overview row 0"), historyTop) << "the overview never moved";
}

} // namespace
} // namespace tarnwick::dashboard

#include "dashboard/frame/DashboardToolbarControls.h"
#include "dashboard/frame/SectionCard.h"
#include "dashboard/frame/SegmentedSelector.h"

#include "DashboardScene.h"
#include "design/TarnwickPalette.h"
#include "design/TarnwickType.h"

#include <cmath>

namespace tarnwick::dashboard {
namespace {

using analytics::HistoryRange;
using analytics::ProviderFilter;

class ToolbarControlsTest : public DashboardScene
{
protected:
    void showControls() { show(ui::component(DashboardToolbarControls{}), {700, 40}); }
};

TEST_F(ToolbarControlsTest, choosingAFilterWritesOnceAndRecomputesOnce)
{
    freshModel([](testing::ModelFixture& f) { f.history.saved = analytics::AnalyticsReport{}; });
    showControls();
    int filterWrites = 0, rangeWrites = 0;
    const auto filters = model->providerFilter.didSet.connect([&] { ++filterWrites; });
    const auto ranges = model->historyRange.didSet.connect([&] { ++rangeWrites; });
    const auto before = fixture->dashboard.calls.size();

    clickText("Both"); // already selected
    clickText("All");
    EXPECT_EQ(filterWrites, 0);
    EXPECT_EQ(rangeWrites, 0);
    EXPECT_EQ(fixture->dashboard.calls.size(), before);

    clickText("Codex");
    EXPECT_EQ(filterWrites, 1);
    EXPECT_EQ(model->providerFilter.get(), ProviderFilter::codex);
    ASSERT_EQ(fixture->dashboard.calls.size(), before + 1);
    EXPECT_EQ(fixture->dashboard.calls.back().filter, ProviderFilter::codex);

    clickText("Codex"); // now the selected one
    clickText("30D");
    EXPECT_EQ(filterWrites, 1);
    EXPECT_EQ(rangeWrites, 1);
    EXPECT_EQ(model->historyRange.get(), HistoryRange::thirtyDays);
}

TEST_F(ToolbarControlsTest, theSelectedSegmentLooksSelected)
{
    show(ui::component(DashboardToolbarControls{}), {700, 40}, design::ColorScheme::light);
    const auto palette = design::TarnwickPalette::resolve(design::ColorScheme::light);
    const auto both = drawn("Both");
    const auto codex = drawn("Codex");
    EXPECT_EQ(both->font.weight, design::FontWeight::medium);
    EXPECT_EQ(both->paint, ui::Paint(palette.text));
    EXPECT_EQ(codex->font.weight, design::FontWeight::regular);
    EXPECT_EQ(codex->paint, ui::Paint(palette.secondary));
    int whiteSegments = 0;
    for (const auto& [fill, item] : scene.displayList().drawnOf<ui::FillOp>())
        if (fill->paint == ui::Paint(design::Color::white()) && item.bounds.contains(both->frame.center()))
            ++whiteSegments;
    EXPECT_EQ(whiteSegments, 1);
}

TEST_F(ToolbarControlsTest, twoEqualValuesAreTwoSelectedSegments)
{
    int value = 1;
    const ui::Binding<int> selection([&] { return value; }, [&](int v) { value = v; });
    show(segmentedSelector<int>({1, 2, 1}, selection, [](const int& v) { return "v" + std::to_string(v); }, "Pick"),
         {300, 40});
    int medium = 0;
    for (const auto& text : scene.displayList().texts())
        if (text.text == "v1" && text.font.weight == design::FontWeight::medium)
            ++medium;
    EXPECT_EQ(medium, 2);
}

TEST_F(ToolbarControlsTest, arrowKeysMoveFocusWithTheSegmentedSelectionWritingEachChangeOnce)
{
    int value = 2, writes = 0;
    const ui::Binding<int> selection([&] { return value; },
                                     [&](int v) {
                                         value = v;
                                         ++writes;
                                         scene.invalidate();
                                     });
    // Built again on each write, as the toolbar is from the model; a button after the group.
    show(ui::component([&](ui::Context&) {
             return ui::hstack(
                 {segmentedSelector<int>({1, 2, 3}, selection, [](const int& v) { return "v" + std::to_string(v); },
                                         "Pick"),
                  ui::button([] {}, ui::text("after"))});
         }),
         {300, 40});
    const auto key = [&](int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const bool taken = scene.keyPressed(k, modifiers);
        settle();
        return taken;
    };
    // What the tree says of each segment: focused, selected, checked.
    const auto states = [&] {
        std::vector<std::string> out;
        for (const auto& e : scene.accessibilityElements())
            if (hasTrait(e.traits, ui::AccessibilityTraits::radioButton))
                out.push_back(e.label + (e.focused ? " focused" : "") +
                              (hasTrait(e.traits, ui::AccessibilityTraits::selected) ? " selected" : "") +
                              (hasTrait(e.traits, ui::AccessibilityTraits::checked) ? " checked" : ""));
        return out;
    };
    EXPECT_FALSE(key(Qt::Key_Right)); // nothing focused yet
    // Tab enters the group at the selected segment, not the first.
    EXPECT_TRUE(key(Qt::Key_Tab));
    EXPECT_EQ(states(), (std::vector<std::string>{"v1", "v2 focused selected checked", "v3"}));
    key(Qt::Key_Right);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(states(), (std::vector<std::string>{"v1", "v2", "v3 focused selected checked"}));
    ASSERT_TRUE(scene.isFocusVisible());
    EXPECT_NEAR(scene.focusedFrame()->center().x(), drawn("v3")->frame.center().x(), 1);
    key(Qt::Key_Right); // the last already
    EXPECT_EQ(value, 3);
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(writes, 3);
    EXPECT_EQ(states(), (std::vector<std::string>{"v1 focused selected checked", "v2", "v3"}));
    // The group is one stop: Tab leaves it, Shift+Tab comes back to the selected segment.
    key(Qt::Key_Tab);
    EXPECT_EQ(states(), (std::vector<std::string>{"v1 selected checked", "v2", "v3"}));
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(states(), (std::vector<std::string>{"v1 focused selected checked", "v2", "v3"}));
}

TEST_F(ToolbarControlsTest, syncFollowsTheBusyFlags)
{
    struct Case
    {
        bool syncing;
        bool indexing;
        const char* label;
    };
    for (const Case c : {Case{false, false, "Sync"}, Case{true, false, "Syncing…"}, Case{false, true, "Syncing…"},
                         Case{true, true, "Syncing…"}}) {
        SCOPED_TRACE(std::to_string(c.syncing) + std::to_string(c.indexing));
        freshModel();
        model->isSyncingLimits = c.syncing;
        model->isIndexingHistory = c.indexing;
        show(ui::component(DashboardToolbarControls{}), {520, 40});
        ASSERT_TRUE(drawn(c.label));
        clickText(c.label);
        DashboardToolbarControls::sync(*model); // Ctrl+R
        const bool busy = c.syncing || c.indexing;
        // Idle: the click refreshes everything, forced, and the shortcut then finds it busy.
        EXPECT_EQ(fixture->limits.forces, busy ? std::vector<bool>{} : std::vector<bool>{true});
        if (!busy)
            EXPECT_TRUE(drawn("Syncing…"));
    }
}

TEST_F(ToolbarControlsTest, theSyncIconSpinsOnlyWhileBusyAndMotionIsAllowed)
{
    const auto angle = [this] {
        for (const auto& [op, item] : scene.displayList().drawnOf<ui::SymbolOp>())
            if (op->name == "arrow.triangle.2.circlepath")
                return std::atan2(item.transform.m12(), item.transform.m11());
        return 99.0;
    };
    for (const bool reduceMotion : {false, true}) {
        SCOPED_TRACE(reduceMotion);
        freshModel();
        show(ui::component(DashboardToolbarControls{}), {520, 40}, design::ColorScheme::light, reduceMotion);
        model->isSyncingLimits = true;
        settle();
        advance(0.225); // a quarter turn
        EXPECT_NEAR(std::abs(angle()), reduceMotion ? 0 : M_PI / 2, 0.05);
        model->isSyncingLimits = false;
        settle();
        advance(0.2);
        EXPECT_NEAR(angle(), 0, 1e-6);
    }
}

TEST_F(ToolbarControlsTest, sectionCardHeadingAndHeight)
{
    const auto card = [](bool fills, double contentHeight) {
        return sectionCard({.title = "Last 12 weeks",
                            .fills = fills,
                            .content = ui::color(ui::Paint::clear()).frame({.height = contentHeight})});
    };
    show(ui::hstack({.alignment = ui::VerticalAlignment::top}, {card(true, 40).id("a"), card(true, 120).id("b"),
                                                                card(false, 40).id("c")}),
         {900, 400});
    const auto palette = design::TarnwickPalette::resolve(design::ColorScheme::light);
    const auto heading = drawn("LAST 12 WEEKS");
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->paint, ui::Paint(palette.secondary));
    EXPECT_EQ(heading->font.size, 10.5);
    EXPECT_EQ(heading->op->runs.front().kerning, 0.9);
    const auto a = scene.frameOf("a"), b = scene.frameOf("b"), c = scene.frameOf("c");
    EXPECT_EQ(a->height(), 400); // both filling cards take the row's height
    EXPECT_EQ(b->height(), 400);
    EXPECT_LT(c->height(), 100); // the content's height
}

TEST_F(ToolbarControlsTest, segmentsReadAsRadioButtonsWithTheSelectedOneChecked)
{
    showControls();
    std::vector<std::pair<std::string, bool>> segments;
    for (const auto& e : scene.accessibilityElements())
        if (hasTrait(e.traits, ui::AccessibilityTraits::radioButton)) {
            EXPECT_EQ(hasTrait(e.traits, ui::AccessibilityTraits::selected),
                      hasTrait(e.traits, ui::AccessibilityTraits::checked));
            EXPECT_TRUE(e.pressable) << e.label;
            segments.emplace_back(e.label, hasTrait(e.traits, ui::AccessibilityTraits::checked));
        }
    ASSERT_EQ(segments.size(), 7u);
    EXPECT_EQ(segments[0], std::make_pair(std::string("Both"), true));
    EXPECT_EQ(segments[1], std::make_pair(std::string("Codex"), false));
    EXPECT_EQ(segments[2], std::make_pair(std::string("Claude"), false));
    // The ranges are spoken as words, and each group by its name, holding its choices.
    EXPECT_EQ(segments[3], std::make_pair(std::string("7 days"), false));
    EXPECT_EQ(segments[4], std::make_pair(std::string("30 days"), false));
    EXPECT_EQ(segments[5], std::make_pair(std::string("1 year"), false));
    EXPECT_EQ(segments[6], std::make_pair(std::string("All"), true));
    const auto elements = scene.accessibilityElements();
    std::vector<std::pair<std::string, std::size_t>> groups;
    for (const auto& e : elements)
        if (!e.children.empty() && hasTrait(elements[e.children.front()].traits, ui::AccessibilityTraits::radioButton))
            groups.emplace_back(e.label, e.children.size());
    EXPECT_EQ(groups, (std::vector<std::pair<std::string, std::size_t>>{{"Provider", 3}, {"Range", 4}}));
}

TEST_F(ToolbarControlsTest, syncKeepsTheKeyboardFocusWhileItIsBusy)
{
    freshModel();
    showControls();
    const auto focused = [&]() -> std::optional<ui::AccessibilityElement> {
        for (const auto& e : scene.accessibilityElements())
            if (e.focused)
                return e;
        return std::nullopt;
    };
    // Past the two groups' selected choices.
    for (int i = 0; i < 3; ++i) {
        scene.keyPressed(Qt::Key_Tab, Qt::NoModifier);
        settle();
    }
    ASSERT_TRUE(focused());
    EXPECT_EQ(focused()->label, "Sync");
    scene.keyPressed(Qt::Key_Space, Qt::NoModifier);
    settle();
    EXPECT_EQ(fixture->limits.forces, std::vector<bool>{true});
    ASSERT_TRUE(focused()) << "focus stays on the button while it works";
    EXPECT_EQ(focused()->label, "Syncing…");
    EXPECT_FALSE(focused()->enabled);
}

// A sync the user asked for is said when it starts and when it ends, once each; the timed
// refreshes that run while the window is open are not.
TEST_F(ToolbarControlsTest, aSyncTheUserAskedForIsSaidWhenItStartsAndEnds)
{
    freshModel();
    showControls();
    ASSERT_TRUE(tabTo("Sync"));
    press(Qt::Key_Space);
    EXPECT_EQ(announced(), std::vector<std::string>{DashboardToolbarControls::syncStartAnnouncement});
    fixture->limits.complete(limits::LimitsState::empty());
    ASSERT_TRUE(fixture->runUntil([this] { return !DashboardToolbarControls::isSyncing(*model); }));
    settle();
    EXPECT_EQ(announced(), std::vector<std::string>{"Sync finished"});
    EXPECT_FALSE(model->syncAsked.get());

    advance(10); // the result is said once, not again later
    EXPECT_TRUE(announced().empty());
    model->refreshLimits(false); // the timer's
    settle();
    fixture->limits.complete(limits::LimitsState::empty());
    settle();
    EXPECT_TRUE(announced().empty());

    // Ctrl+R, and a history scan that fails: the end says so.
    fixture->history.next = platform::Error{"analytics", 5, "the logs could not be read"};
    DashboardToolbarControls::sync(*model);
    settle();
    EXPECT_EQ(announced(), std::vector<std::string>{DashboardToolbarControls::syncStartAnnouncement});
    fixture->limits.complete(limits::LimitsState::empty());
    ASSERT_TRUE(fixture->runUntil([this] { return !DashboardToolbarControls::isSyncing(*model); }));
    settle();
    ASSERT_EQ(announced().size(), 1u);
    EXPECT_TRUE(announced()[0].starts_with("Sync finished; history not updated: ")) << announced()[0];
}

} // namespace
} // namespace tarnwick::dashboard

#include "TestApplication.h"
#include "ui/Scene.h"
#include "ui/Views.h"
#include "ui/host/HostView.h"

#include <QKeyEvent>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarnwick::ui {
namespace {

using design::Color;

View rows(int count)
{
    std::vector<View> children;
    for (int i = 0; i < count; ++i)
        children.push_back(color(Color::black()).frame({.width = 50, .height = 20}).id(IdKey(i)));
    return vstack({.spacing = 0}, std::move(children));
}

class KeysAndScrolling : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { testApplication(); }

    void show(const View& view, QSizeF size = {50, 100})
    {
        scene.setContent(view);
        scene.setContainerSize(size);
        scene.update();
    }
    double top(IdKey key) { return scene.frameOf(key).value_or(QRectF(0, 1e9, 0, 0)).top(); }
    // The scroll offset, read from a 20-point row that shows (rows far out of view are not laid out).
    double offsetBy(int row) { return row * 20 - top(row); }

    Scene scene{Scene::Options{nullptr, true}};
};

TEST_F(KeysAndScrolling, shortcutsRunTheFirstShownEnabledTaker)
{
    std::vector<std::string> ran;
    show(vstack({color(Color::black())
                     .frame({.width = 10, .height = 10})
                     .keyboardShortcut(KeyboardShortcut::control(Qt::Key_D), [&] { ran.push_back("disabled"); })
                     .disabled(),
                 color(Color::black())
                     .frame({.width = 10, .height = 10})
                     .keyboardShortcut(KeyboardShortcut::control(Qt::Key_D), [&] { ran.push_back("dashboard"); }),
                 color(Color::black())
                     .frame({.width = 10, .height = 10})
                     .keyboardShortcut(KeyboardShortcut::control(Qt::Key_D), [&] { ran.push_back("second"); }),
                 color(Color::black())
                     .frame({.width = 10, .height = 10})
                     .keyboardShortcut(KeyboardShortcut::plain(Qt::Key_Escape), [&] { ran.push_back("close"); })}));
    EXPECT_TRUE(scene.keyPressed(Qt::Key_D, Qt::ControlModifier));
    EXPECT_FALSE(scene.keyPressed(Qt::Key_D, Qt::NoModifier));
    EXPECT_FALSE(scene.keyPressed(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_TRUE(scene.keyPressed(Qt::Key_Escape, Qt::NoModifier));
    EXPECT_EQ(ran, (std::vector<std::string>{"dashboard", "close"}));
}

TEST_F(KeysAndScrolling, aHeldShortcutFiresOnceThroughTheHost)
{
    int refreshes = 0;
    HostView host(color(Color::black()).keyboardShortcut(KeyboardShortcut::control(Qt::Key_R), [&] { ++refreshes; }));
    host.resize(50, 50);
    host.show();
    host.flush();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_R, Qt::ControlModifier);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_R, Qt::ControlModifier, QString(), true);
    QCoreApplication::sendEvent(&host, &press);
    QCoreApplication::sendEvent(&host, &repeat);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(KeysAndScrolling, pageKeysScrollByMostOfTheViewport)
{
    show(scrollView(rows(20), {.showsIndicators = false}));
    EXPECT_TRUE(scene.keyPressed(Qt::Key_PageDown, Qt::NoModifier));
    EXPECT_EQ(offsetBy(4), 60); // 100 high, 40 kept in view
    EXPECT_TRUE(scene.keyPressed(Qt::Key_PageDown, Qt::NoModifier));
    EXPECT_EQ(offsetBy(8), 120);
    EXPECT_TRUE(scene.keyPressed(Qt::Key_PageUp, Qt::NoModifier));
    EXPECT_TRUE(scene.keyPressed(Qt::Key_PageUp, Qt::NoModifier));
    EXPECT_EQ(top(0), 0);
    EXPECT_FALSE(scene.keyPressed(Qt::Key_PageUp, Qt::NoModifier)); // at the start already

    // Under a bar over the top 40 points and a strip over the bottom 10, a page is what shows
    // between them (50), less the 40 kept, but at least half of it.
    show(scrollView(rows(20), {.showsIndicators = false, .revealInsets = {.top = 40, .bottom = 10}}));
    EXPECT_TRUE(scene.keyPressed(Qt::Key_PageDown, Qt::NoModifier));
    EXPECT_EQ(offsetBy(2), 25);
}

TEST_F(KeysAndScrolling, keysScrollTheScrollViewHoldingFocusElseTheLargest)
{
    // A small list beside a large one; a button in each list, one outside both.
    const auto list = [](const char* name, int count, double height) {
        std::vector<View> children{button([] {}, color(Color::black()).frame({.width = 50, .height = 20})).id(name)};
        for (int i = 0; i < count; ++i)
            children.push_back(color(Color::black()).frame({.width = 50, .height = 20}).id(IdKey(std::string(name) + std::to_string(i))));
        return scrollView(vstack({.spacing = 0}, std::move(children)), {.showsIndicators = false})
            .frame({.width = 50, .height = height});
    };
    show(hstack({.alignment = VerticalAlignment::top, .spacing = 0},
                {button([] {}, color(Color::black()).frame({.width = 20, .height = 20})).id("outside"),
                 list("small", 10, 60), list("large", 40, 100)}),
         {120, 100});
    const auto offsetOf = [&](const std::string& name, int row) {
        return (row + 1) * 20 - top(IdKey(name + std::to_string(row)));
    };
    struct Step
    {
        int key;
        int row; // one of the large list's rows in view afterwards
        double offset;
    };
    // Nothing focused: the largest list moves, a line, to an end or back.
    for (const Step step : {Step{Qt::Key_Down, 2, 40}, Step{Qt::Key_End, 39, 720}, Step{Qt::Key_Up, 37, 680},
                            Step{Qt::Key_Home, 0, 0}}) {
        EXPECT_TRUE(scene.keyPressed(step.key, Qt::NoModifier)) << step.key;
        EXPECT_EQ(offsetOf("large", step.row), step.offset) << step.key;
        EXPECT_EQ(offsetOf("small", 0), 0) << step.key;
    }
    EXPECT_FALSE(scene.keyPressed(Qt::Key_Home, Qt::NoModifier)); // at the start already
    EXPECT_FALSE(scene.keyPressed(Qt::Key_Left, Qt::NoModifier)); // across a vertical list
    EXPECT_FALSE(scene.keyPressed(Qt::Key_Down, Qt::ShiftModifier));
    // Focus in the small list: that one moves.
    scene.moveFocus(true);
    scene.moveFocus(true);
    scene.update();
    EXPECT_TRUE(scene.keyPressed(Qt::Key_PageDown, Qt::NoModifier));
    EXPECT_EQ(offsetOf("small", 1), 30); // 60 high, half of it kept
    EXPECT_EQ(offsetOf("large", 0), 0);
    // Focus outside both: the largest again.
    scene.moveFocus(false);
    scene.update();
    EXPECT_TRUE(scene.keyPressed(Qt::Key_PageDown, Qt::NoModifier));
    EXPECT_EQ(offsetOf("large", 4), 60);
}

TEST_F(KeysAndScrolling, keysScrollTheScrollViewAlongTheirAxis)
{
    // A pane that scrolls sideways in a narrow window, around its own vertical scroll view: the
    // outer one is the largest, yet up and down keys move the inner one.
    show(scrollView(scrollView(rows(20), {.showsIndicators = false}).frame({.width = 80, .height = 100}),
                    {.vertical = false, .showsIndicators = false}),
         {50, 100});
    const auto left = [&] { return scene.frameOf(IdKey(0)).value_or(QRectF()).left(); };
    const double start = left();
    EXPECT_TRUE(scene.keyPressed(Qt::Key_PageDown, Qt::NoModifier));
    EXPECT_EQ(offsetBy(4), 60);
    EXPECT_EQ(left(), start);
    EXPECT_TRUE(scene.keyPressed(Qt::Key_Right, Qt::NoModifier));
    EXPECT_EQ(left(), start - 30); // 80 wide in 50: at its end within one line
    EXPECT_EQ(offsetBy(4), 60);
}

TEST_F(KeysAndScrolling, aBoundPositionIsReadAndWritten)
{
    double position = 40;
    Binding<double> binding([&] { return position; }, [&](double v) { position = v; });
    show(scrollView(rows(20), {.showsIndicators = false, .position = binding}));
    EXPECT_EQ(offsetBy(3), 40);
    EXPECT_TRUE(scene.scroll({10, 10}, {0, -30}));
    EXPECT_EQ(position, 70);
    EXPECT_EQ(offsetBy(5), 70);
}

TEST_F(KeysAndScrolling, aNewScrollTargetComesToTheStartOnce)
{
    show(scrollView(rows(50), {.showsIndicators = false, .scrollTarget = IdKey(30)}));
    EXPECT_EQ(top(30), 0);
    // Scrolled away by hand, the same target does not pull it back.
    EXPECT_TRUE(scene.scroll({10, 10}, {0, 100}));
    show(scrollView(rows(50), {.showsIndicators = false, .scrollTarget = IdKey(30)}));
    EXPECT_EQ(top(30), 100);
    // A target near the end stops at the end.
    show(scrollView(rows(50), {.showsIndicators = false, .scrollTarget = IdKey(48)}));
    EXPECT_EQ(top(49), 80);
    // Under a bar that covers the viewport's top, the target comes to just below it.
    show(scrollView(rows(50), {.showsIndicators = false, .scrollTarget = IdKey(20), .revealInsets = {.top = 30}}));
    EXPECT_EQ(top(20), 30);
}

// A vertical list inside a sideways scroll view whose content is offered the view's width and
// keeps a minimum: wider views fill it, narrower ones scroll sideways, and each turn of the wheel
// moves the scroll view along its own axis.
TEST_F(KeysAndScrolling, nestedScrollViewsEachTakeTheirAxis)
{
    double sideways = 0;
    Binding<double> across([&] { return sideways; }, [&](double v) { sideways = v; });
    const auto pane = [&] {
        return scrollView(scrollView(rows(20), {.showsIndicators = false})
                              .frame({.minWidth = 120, .maxWidth = infinity, .maxHeight = infinity})
                              .id("pane"),
                          {.vertical = false, .showsIndicators = false, .offersViewportLength = true, .position = across});
    };
    show(pane(), {200, 100});
    EXPECT_EQ(scene.frameOf("pane")->width(), 200);
    EXPECT_FALSE(scene.scroll({10, 10}, {-30, 0})); // nothing to scroll sideways

    show(pane(), {80, 100});
    EXPECT_EQ(scene.frameOf("pane")->width(), 120);
    EXPECT_TRUE(scene.scroll({10, 10}, {-30, 2}));
    EXPECT_EQ(sideways, 30);
    EXPECT_EQ(offsetBy(0), 0);
    EXPECT_TRUE(scene.scroll({10, 10}, {1, -30}));
    EXPECT_EQ(sideways, 30);
    EXPECT_EQ(offsetBy(3), 30);
}

// A wheel turn, a page key and a knob drag move the content under a resting pointer: what lies
// under it now is hovered, what left it is not, and tooltips and hover locations follow.
TEST_F(KeysAndScrolling, scrollingUnderARestingPointerMovesTheHover)
{
    std::vector<int> hovered;
    std::vector<std::optional<QPointF>> locations;
    std::vector<View> children;
    for (int i = 0; i < 20; ++i)
        children.push_back(color(Color::black())
                               .frame({.width = 50, .height = 20})
                               .onHover([&hovered, i](bool inside) {
                                   if (inside)
                                       hovered.push_back(i);
                                   else
                                       std::erase(hovered, i);
                               })
                               .help("Row " + std::to_string(i))
                               .id(IdKey(i)));
    show(scrollView(vstack({.spacing = 0}, std::move(children))
                        .onHoverLocation([&](std::optional<QPointF> at) { locations.push_back(at); }),
                    {.showsIndicators = false}));
    const QPointF pointer(25, 30);
    scene.pointerMoved(pointer);
    EXPECT_EQ(hovered, std::vector<int>{1});
    EXPECT_EQ(scene.tooltipAt(pointer), "Row 1");

    const struct
    {
        const char* how;
        std::function<void()> scroll;
        int row;
    } cases[] = {
        {"wheel", [&] { scene.scroll(pointer, {0, -40}); }, 3},
        {"page down", [&] { scene.keyPressed(Qt::Key_PageDown, Qt::NoModifier); }, 3 + 3},
        {"wheel back", [&] { scene.scroll(pointer, {0, 20}); }, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        locations.clear();
        c.scroll();
        scene.update();
        EXPECT_EQ(hovered, std::vector<int>{c.row});
        EXPECT_EQ(scene.tooltipAt(pointer), "Row " + std::to_string(c.row));
        ASSERT_FALSE(locations.empty());
        EXPECT_EQ(locations.back(), QPointF(25, c.row * 20 + 10)); // in the content's own coordinates
    }
}

TEST_F(KeysAndScrolling, theIndicatorKnobDrags)
{
    show(scrollView(rows(20)));
    // Content 400 high in 100: a knob 25 long on a 75-point track, at the right edge.
    scene.pointerPressed({45, 10});
    scene.pointerMoved({45, 10 + 37.5});
    EXPECT_EQ(offsetBy(9), 150);
    scene.pointerMoved({45, 500});
    EXPECT_EQ(offsetBy(17), 300);
    scene.pointerReleased({45, 500});
    scene.pointerMoved({45, 10});
    EXPECT_EQ(offsetBy(17), 300);
}

TEST_F(KeysAndScrolling, changeHandlersRunOncePerChangeNotOnAppearance)
{
    std::vector<int> seen;
    auto build = [&](int value) { return text("v").onChange(value, [&](const int& v) { seen.push_back(v); }); };
    show(build(1));
    show(build(1));
    show(build(2));
    show(build(2));
    show(build(3));
    EXPECT_EQ(seen, (std::vector<int>{2, 3}));
}

} // namespace
} // namespace tarnwick::ui

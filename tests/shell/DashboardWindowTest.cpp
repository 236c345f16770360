#include "shell/DashboardWindow.h"

#include "dashboard/DashboardView.h"
#include "dashboard/GeneratedHistory.h"
#include "dashboard/frame/SidebarView.h"
#include "dashboard/history/HistoryPane.h"
#include "fakes/AppModelFakes.h"
#include "limits/LimitsState.h"
#include "ui/TestApplication.h"
#include "ui/engine/Node.h"

#include <QAccessible>
#include <QApplication>
#include <QBackingStore>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QThread>
#include <algorithm>
#include <map>
#include <optional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace tarnwick::app {
namespace {

// The chips start past the sidebar, where the panes' content starts, and give way to the
// controls: with six providers some fold into a "+N" chip at the minimum width, none at a wide one.
TEST(DashboardWindow, theTopBarsChipsClearTheSidebarAndTheControls)
{
    ui::testApplication();
    testing::ModelFixture fixture;
    std::vector<limits::ProviderSnapshot> readings;
    for (int i = 0; i < 6; ++i) {
        limits::ProviderSnapshot snapshot;
        snapshot.provider = {"p" + std::to_string(i), "P" + std::to_string(i), "00AAFF",
                             limits::ProviderGlyph::letter, std::nullopt};
        snapshot.generalUsedPercent = 50 - i;
        snapshot.updatedAt = fixture.clock.now();
        snapshot.isLive = true;
        readings.push_back(snapshot);
    }
    fixture.limits.current = limits::LimitsState{readings};
    const auto model = fixture.makeModel();
    DashboardWindow window(model, {1140, 780});
    window.show();
    for (const QSize size : {QSize(980, 640), QSize(1400, 900)}) {
        SCOPED_TRACE(size.width());
        window.resize(size);
        // The items' hosts lay out their content one turn later, then ask the window to place them.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        // The view reaches the window's top edge; the items sit in its first 58 points.
        EXPECT_EQ(window.content().geometry(), window.rect());
        const QRect chips = window.chips().geometry();
        const QRect controls = window.controls().geometry();
        EXPECT_GE(chips.left(), dashboard::SidebarView::width);
        EXPECT_EQ(controls.left() + controls.width(), size.width() - DashboardWindow::topBarInset);
        for (const QRect& item : {chips, controls}) {
            EXPECT_GT(item.width(), 0) << (item == chips ? "chips" : "controls");
            EXPECT_NEAR(item.center().y(), DashboardWindow::topBarHeight / 2, 1);
        }
        EXPECT_LT(chips.right(), controls.left());
        // The view's backing is opaque under the controls.
        EXPECT_LE(controls.top() + controls.height(), dashboard::DashboardView::topBackingHeight);
        // What the chips draw stays inside their item.
        std::vector<std::string> drawn;
        for (const auto& text : window.chips().scene().displayList().texts()) {
            drawn.push_back(text.text);
            EXPECT_GE(text.frame.left(), 0) << text.text;
            EXPECT_LE(text.frame.right(), chips.width()) << text.text;
        }
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn.back().starts_with("+"), size.width() == 980) << drawn.back();
    }

    // A small screen (1440 × 900 pixels at scale 2): no named chip fits beside the controls, and the
    // readings still show, clear of them, in one chip.
    DashboardWindow small(model, {660, 410});
    small.show();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    ASSERT_EQ(small.width(), 660);
    const QRect chips = small.chips().geometry();
    EXPECT_GE(chips.left(), DashboardWindow::topBarInset);
    EXPECT_LT(chips.right(), small.controls().geometry().left());
    std::vector<std::string> drawn;
    for (const auto& text : small.chips().scene().displayList().texts()) {
        drawn.push_back(text.text);
        EXPECT_LE(text.frame.right(), chips.width()) << text.text;
    }
    EXPECT_EQ(drawn, std::vector<std::string>{"6 limits"});
}

// On its first showing the top bar's items are placed before the window maps, so no frame shows
// the bar without its controls.
TEST(DashboardWindow, theTopBarIsPlacedBeforeTheFirstFrame)
{
    ui::testApplication();
    testing::ModelFixture fixture;
    DashboardWindow window(fixture.makeModel(), {1140, 780});
    window.show(); // no event handled yet
    for (auto* item : {&window.chips(), &window.controls()}) {
        EXPECT_GT(item->geometry().width(), 0);
        EXPECT_FALSE(item->scene().displayList().drawn().empty());
    }
    EXPECT_EQ(window.controls().geometry().right() + 1, window.width() - DashboardWindow::topBarInset);
}

TEST(DashboardWindow, readsAsAWindowNamedByItsTitle)
{
    ui::testApplication();
    testing::ModelFixture fixture;
    DashboardWindow window(fixture.makeModel(), {1140, 780});
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&window);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Window);
    EXPECT_EQ(face->text(QAccessible::Name), "Tarnwick");
    // Taskbars show the program's own icon for it.
    EXPECT_FALSE(window.windowIcon().pixmap(32).isNull());
    // Other widgets keep their usual interfaces.
    QWidget plain;
    EXPECT_NE(QAccessible::queryAccessibleInterface(&plain)->role(), QAccessible::Window);
}

// The top bar's items are child widgets painted into the window at their offset; drawn layers
// (the sync button's outline and shadow) land there as well, not only in a grab of the item alone.
TEST(DashboardWindow, theSyncButtonIsDrawnInTheWindow)
{
    ui::testApplication();
    testing::ModelFixture fixture;
    const auto model = fixture.makeModel();
    DashboardWindow window(model, {1140, 780});
    window.setAppearance(design::ColorScheme::light, true);
    window.show();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    const QRect controls = window.controls().geometry();
    ASSERT_GT(controls.width(), 120);
    const QImage alone = window.controls().grab().toImage();
    const QImage inWindow = window.grab().toImage();
    const auto darkPixels = [](const QImage& image, QRect area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += qAlpha(image.pixel(x, y)) > 200 && qGray(image.pixel(x, y)) < 100 ? 1 : 0;
        return count;
    };
    // The last 80 pixels of the controls: the sync button's icon and "Sync".
    const QRect syncArea(controls.width() - 80, 0, 80, controls.height());
    const int drawnAlone = darkPixels(alone, syncArea.adjusted(0, 0, -1, -1));
    ASSERT_GT(drawnAlone, 20);
    EXPECT_EQ(darkPixels(inWindow, syncArea.translated(controls.topLeft()).adjusted(0, 0, -1, -1)), drawnAlone);
}

// The window's three hosts walked with the keyboard, as a user would: keys go to the widget that
// holds Qt's focus, and the focused view is read from the hosts' accessibility trees.
class KeyboardWalk
{
public:
    explicit KeyboardWalk(DashboardWindow& window) : m_window(window)
    {
        m_window.show();
        QApplication::setActiveWindow(&m_window);
        // The pane's entrance runs on the real clock and ends late on a busy machine: the keyboard
        // reaches what it shows once it holds still (bounded, so a pane that never does fails later).
        // A frame of the entrance moves only what it draws, so each look updates the scenes whole.
        QElapsedTimer entrance;
        entrance.start();
        auto before = placed();
        for (int still = 0; (still < 3 || entrance.elapsed() < 1500) && entrance.elapsed() < 15000;) {
            QThread::msleep(50);
            for (auto* host : hosts())
                host->scene().invalidate();
            settle();
            auto now = placed();
            still = now == before ? still + 1 : 0;
            before = std::move(now);
        }
    }

    std::vector<ui::HostView*> hosts() { return {&m_window.chips(), &m_window.controls(), &m_window.content().hosting()}; }
    // Where each host's elements are.
    std::vector<std::pair<std::string, QRectF>> placed()
    {
        std::vector<std::pair<std::string, QRectF>> all;
        for (auto* host : hosts())
            for (const auto& e : host->scene().accessibilityElements())
                all.emplace_back(e.label, e.frame);
        return all;
    }
    void settle()
    {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::processEvents();
            for (auto* host : hosts())
                host->flush();
        }
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &m_window;
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(target, &press);
        settle();
    }
    void tab() { key(Qt::Key_Tab); }
    void backtab() { key(Qt::Key_Backtab, Qt::ShiftModifier); }
    // The focused element's label, or "none"; fails when more than one host shows focus or the
    // focused element lies outside its host (no ring would be seen).
    std::string focused()
    {
        std::string found = "none";
        for (auto* host : hosts())
            for (const auto& e : host->scene().accessibilityElements())
                if (e.focused) {
                    EXPECT_EQ(found, "none") << "a second focused element " << e.label;
                    EXPECT_TRUE(QRectF(host->rect()).contains(e.frame)) << e.label << " is out of view";
                    found = e.label;
                }
        return found;
    }
    // The focused element's frame in the window's coordinates, if any.
    std::optional<QRectF> focusedFrame()
    {
        for (auto* host : hosts())
            for (const auto& e : host->scene().accessibilityElements())
                if (e.focused)
                    return e.frame.translated(host->mapTo(&m_window, QPoint(0, 0)));
        return std::nullopt;
    }
    // Whether a ring is drawn around the focused view, which lies inside its host.
    bool ringSeen()
    {
        for (auto* host : hosts()) {
            const auto frame = host->scene().focusedFrame();
            if (!frame || !host->scene().isFocusVisible() || !QRectF(host->rect()).contains(*frame))
                continue;
            // A chart's ring stands a few points clear of its axis labels.
            for (const auto& [op, drawn] : host->scene().displayList().drawnOf<ui::StrokeOp>())
                if (drawn.opacity > 0.5 && drawn.bounds.contains(*frame) &&
                    frame->adjusted(-10, -10, 10, 10).contains(drawn.bounds))
                    return true;
        }
        return false;
    }
    // The ring of focus that moved into a pane still fading in shows once the fade is far enough
    // along; the fade runs on the real clock (bounded, so a ring that never shows fails).
    bool ringSeenOnceShown()
    {
        QElapsedTimer waited;
        waited.start();
        while (!ringSeen() && waited.elapsed() < 5000) {
            QThread::msleep(10);
            settle();
        }
        return ringSeen();
    }
    void click(ui::HostView& host, const std::string& label)
    {
        for (const auto& e : host.scene().accessibilityElements())
            if (e.label == label) {
                // As a real click does, the press gives the host the keyboard first.
                host.setFocus(Qt::MouseFocusReason);
                const QPointF at = e.frame.center();
                QMouseEvent press(QEvent::MouseButtonPress, at, host.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                                  Qt::NoModifier);
                QApplication::sendEvent(&host, &press);
                QMouseEvent release(QEvent::MouseButtonRelease, at, host.mapToGlobal(at), Qt::LeftButton,
                                    Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(&host, &release);
                settle();
                return;
            }
        ADD_FAILURE() << "no element " << label;
    }

private:
    DashboardWindow& m_window;
};

TEST(DashboardWindow, tabWalksTheTopBarAndThePaneAsOneOrderWrappingOnlyAtTheWindowsEnds)
{
    ui::testApplication();
    testing::ModelFixture fixture;
    const auto model = fixture.makeModel();
    // The range first: setting it recomputes the dashboard (from no report here).
    model->historyRange = analytics::HistoryRange::sevenDays;
    model->dashboard = dashboard::testing::generatedSnapshot(analytics::HistoryRange::sevenDays);
    // Short enough that "All models →" and "Share card" start below the fold.
    DashboardWindow window(model, {1140, 640});
    KeyboardWalk walk(window);

    // Round the window once from the sidebar's first row.
    std::vector<std::string> visited;
    std::vector<bool> seen;
    for (int i = 0; i < 80 && walk.focused() != "Overview"; ++i)
        walk.tab();
    ASSERT_EQ(walk.focused(), "Overview");
    do {
        walk.tab();
        visited.push_back(walk.focused());
        seen.push_back(walk.ringSeen());
    } while (visited.back() != "Overview" && visited.size() < 80);
    ASSERT_EQ(visited.back(), "Overview");
    const auto at = [&](const std::string& label) {
        return std::find(visited.begin(), visited.end(), label) - visited.begin();
    };
    // The bar comes first in reading order: the filter and the range (at their selected
    // segments), Sync, then the sidebar again.
    EXPECT_LT(at("Both"), at("7 days"));
    EXPECT_EQ(at("Sync"), at("7 days") + 1);
    EXPECT_EQ(at("Overview"), at("Sync") + 1);
    EXPECT_EQ(std::count(visited.begin(), visited.end(), "none"), 0);
    // Stops below the fold are scrolled into view, their ring seen.
    for (const std::string label : {"All models \u2192", "Share card"}) {
        SCOPED_TRACE(label);
        EXPECT_LT(at(label), at("Both"));
        EXPECT_TRUE(seen[std::size_t(at(label))]);
    }
    const std::size_t stops = visited.size();

    walk.backtab();
    EXPECT_EQ(walk.focused(), "Sync");
    walk.tab();
    EXPECT_EQ(walk.focused(), "Overview");

    // A click in the bar does not trap Tab there.
    walk.click(window.controls(), "All");
    EXPECT_EQ(model->historyRange.get(), analytics::HistoryRange::all);
    std::size_t presses = 0;
    do {
        walk.tab();
        ++presses;
    } while (walk.focused() != "Overview" && presses <= stops);
    EXPECT_EQ(walk.focused(), "Overview");
    EXPECT_EQ(presses, 2u); // Sync, then the sidebar
}

TEST(DashboardWindow, tabReachesTheLastControlOfTheHistoryPaneInView)
{
    ui::testApplication();
    testing::ModelFixture fixture;
    const auto model = fixture.makeModel();
    model->dashboard = dashboard::testing::generatedSnapshot();
    model->activeTab = AppTab::history;
    DashboardWindow window(model, {1140, 640});
    KeyboardWalk walk(window);
    const std::string rebuild(dashboard::HistoryPane::rebuildTitle);
    for (int i = 0; i < 80 && walk.focused() != rebuild; ++i)
        walk.tab();
    ASSERT_EQ(walk.focused(), rebuild);
    EXPECT_TRUE(walk.ringSeen());
}

// The pane scrolls under the top bar's opaque backing: Shift+Tab from the window's start, the
// pane's last stop first and then up through the pane, brings each stop out wholly below the bar.
TEST(DashboardWindow, shiftTabUpThroughThePaneKeepsEachStopBelowTheTopBar)
{
    ui::testApplication();
    testing::ModelFixture fixture;
    const auto model = fixture.makeModel();
    model->historyRange = analytics::HistoryRange::sevenDays;
    model->dashboard = dashboard::testing::generatedSnapshot(analytics::HistoryRange::sevenDays);
    DashboardWindow window(model, {1140, 640});
    KeyboardWalk walk(window);
    for (int i = 0; i < 80 && walk.focused() != "Both"; ++i)
        walk.tab();
    ASSERT_EQ(walk.focused(), "Both");

    std::vector<std::string> visited;
    for (walk.backtab(); visited.size() < 80; walk.backtab()) {
        const auto frame = walk.focusedFrame();
        ASSERT_TRUE(frame);
        if (frame->left() < dashboard::SidebarView::width)
            break; // up in the sidebar
        visited.push_back(walk.focused());
        SCOPED_TRACE(visited.back());
        EXPECT_GE(frame->top(), DashboardWindow::topBarHeight);
        EXPECT_LE(frame->bottom(), window.height());
        EXPECT_TRUE(walk.ringSeen());
    }
    // From the foot of the pane to its head.
    ASSERT_GE(visited.size(), 4u);
    EXPECT_EQ(visited.front(), "Share card");
    EXPECT_NE(std::find(visited.begin(), visited.end(), "All models \u2192"), visited.end());
}

// "All models →" hides the pane that holds it: focus goes on into the models pane, ring and all,
// and Tab goes on from there rather than from the top of the window.
TEST(DashboardWindow, allModelsTakesTheKeyboardIntoTheModelsPane)
{
    ui::testApplication();
    testing::ModelFixture fixture;
    const auto model = fixture.makeModel();
    model->historyRange = analytics::HistoryRange::sevenDays;
    model->dashboard = dashboard::testing::generatedSnapshot(analytics::HistoryRange::sevenDays);
    DashboardWindow window(model, {1140, 780});
    KeyboardWalk walk(window);
    const std::string link = "All models \u2192";
    for (int i = 0; i < 80 && walk.focused() != link; ++i)
        walk.tab();
    ASSERT_EQ(walk.focused(), link);

    walk.key(Qt::Key_Return);
    EXPECT_EQ(model->activeTab.get(), AppTab::models);
    const std::string landed = walk.focused();
    ASSERT_NE(landed, "none");
    EXPECT_NE(landed, link);
    EXPECT_GE(walk.focusedFrame()->left(), dashboard::SidebarView::width); // in the pane
    EXPECT_TRUE(walk.ringSeenOnceShown());
    walk.tab();
    EXPECT_NE(walk.focused(), "none");
    EXPECT_NE(walk.focused(), landed);
    EXPECT_NE(walk.focused(), "Overview");
}

TEST(DashboardWindow, enteringAndLeavingSettingsKeepsTheKeyboardFocus)
{
    ui::testApplication();
    testing::ModelFixture fixture;
    const auto model = fixture.makeModel();
    DashboardWindow window(model, {1140, 780});
    KeyboardWalk walk(window);
    for (int i = 0; i < 80 && walk.focused() != "Settings"; ++i)
        walk.tab();
    ASSERT_EQ(walk.focused(), "Settings");

    walk.key(Qt::Key_Return);
    EXPECT_EQ(model->activeTab.get(), AppTab::settings);
    const std::string inSettings = walk.focused();
    EXPECT_NE(inSettings, "none");
    EXPECT_TRUE(window.content().hosting().scene().isFocusVisible());

    walk.key(Qt::Key_Escape);
    EXPECT_NE(model->activeTab.get(), AppTab::settings);
    EXPECT_NE(walk.focused(), "none");
    // Tab goes on from there, not from the top of the window.
    walk.tab();
    EXPECT_NE(walk.focused(), "Both");
}

TEST(DashboardWindow, escapeLeavesTheSettingsThenClosesTheWindowAsCtrlWDoes)
{
    ui::testApplication();
    testing::ModelFixture fixture;
    const auto model = fixture.makeModel();
    for (const bool ctrlW : {false, true}) {
        SCOPED_TRACE(ctrlW ? "Ctrl+W" : "Escape");
        model->activeTab = AppTab::settings;
        DashboardWindow window(model, {1140, 780});
        KeyboardWalk walk(window);
        ASSERT_TRUE(window.isVisible());
        if (!ctrlW) {
            walk.key(Qt::Key_Escape);
            EXPECT_NE(model->activeTab.get(), AppTab::settings);
            EXPECT_TRUE(window.isVisible()) << "the first Escape only leaves the settings";
        }
        walk.key(ctrlW ? Qt::Key_W : Qt::Key_Escape, ctrlW ? Qt::ControlModifier : Qt::NoModifier);
        EXPECT_FALSE(window.isVisible());
    }
}

// A closed window keeps the pane it shows; the others are let go while it rests, and are made
// anew when their tab shows after the next opening.
TEST(DashboardWindow, closingLetsGoOfThePanesItDoesNotShow)
{
    ui::testApplication();
    const auto madeOnReturnToSettings = [](bool closeBetween) {
        testing::ModelFixture fixture;
        const auto model = fixture.makeModel();
        DashboardWindow window(model, {1140, 780});
        window.setAppearance(design::ColorScheme::light, true);
        const auto turn = [] {
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
        };
        window.show();
        model->activeTab = AppTab::settings;
        turn();
        model->activeTab = AppTab::overview;
        turn();
        if (closeBetween) {
            window.close();
            turn();
            window.show();
            turn();
        }
        const auto before = ui::Node::madeCount();
        model->activeTab = AppTab::settings;
        turn();
        return ui::Node::madeCount() - before;
    };
    const auto kept = madeOnReturnToSettings(false);
    const auto letGo = madeOnReturnToSettings(true);
    // The settings pane is hundreds of nodes; kept, its return makes only the sidebar's rows.
    EXPECT_GT(letGo, kept + 100) << "kept " << kept << ", let go " << letGo;
}

// The region a widget painted since the last look.
class PaintedRegion : public QObject
{
public:
    explicit PaintedRegion(QWidget& widget) { widget.installEventFilter(this); }
    QRegion take() { return std::exchange(m_painted, {}); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }

private:
    QRegion m_painted;
};

// A closed window lets go of its native window and the toolkit's buffers; opened again it paints
// itself whole, maximised if it was, with the keyboard where the user left it.
TEST(DashboardWindow, closingLetsGoOfTheNativeWindow)
{
    ui::testApplication();
    testing::ModelFixture fixture;
    const auto model = fixture.makeModel();
    DashboardWindow window(model, {1140, 780});
    KeyboardWalk walk(window);
    for (int i = 0; i < 3; ++i)
        walk.tab();
    const std::string focused = walk.focused();
    ASSERT_NE(focused, "none");
    auto& content = window.content().hosting();
    PaintedRegion painted(content);

    for (const bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximised" : "normal");
        if (maximised) {
            window.showMaximized();
            walk.settle();
        }
        window.close();
        walk.settle();
        EXPECT_EQ(window.windowHandle(), nullptr);
        EXPECT_EQ(window.backingStore(), nullptr);

        painted.take();
        window.show();
        QApplication::setActiveWindow(&window);
        walk.settle();
        EXPECT_EQ(window.windowHandle()->windowStates().testFlag(Qt::WindowMaximized), maximised);
        ASSERT_NE(window.backingStore(), nullptr);
        EXPECT_EQ(window.backingStore()->size(), window.size());
        EXPECT_EQ(painted.take(), QRegion(content.rect()));
        EXPECT_EQ(walk.focused(), focused);
    }
}

// Out of sight, wholly covered or minimised, the shown window says so once each time, whichever
// native window it has after a close; shown again or covered while closed, it does not.
TEST(DashboardWindow, saysWhenItGoesOutOfSight)
{
    ui::testApplication();
    testing::ModelFixture fixture;
    DashboardWindow window(fixture.makeModel(), {1140, 780});
    window.setAppearance(design::ColorScheme::light, true);
    int unseen = 0;
    window.setUnseenHandler([&unseen] { ++unseen; });
    const auto turn = [] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    };
    const auto cover = [&window](bool covered) {
        window.windowHandle()->setProperty(ui::HostView::coveredProperty, covered);
    };
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        window.show();
        turn();
        unseen = 0;
        cover(true);
        EXPECT_EQ(unseen, 1);
        cover(false);
        window.setWindowState(window.windowState() | Qt::WindowMinimized);
        turn();
        EXPECT_EQ(unseen, 2);
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
        turn();
        EXPECT_EQ(unseen, 2);
        window.close();
        turn();
    }
    window.winId();
    cover(true);
    EXPECT_EQ(unseen, 2) << "closed";
}

TEST(DashboardWindow, scrollingKeysMoveThePaneWhereverTheKeyboardIs)
{
    ui::testApplication();
    testing::ModelFixture fixture;
    const auto model = fixture.makeModel();
    model->dashboard = dashboard::testing::generatedSnapshot();
    DashboardWindow window(model, {1140, 700});
    KeyboardWalk walk(window);
    auto& pane = window.content().hosting().scene();
    // The top of each label's highest element, and how far the pane's elements moved up since.
    const auto tops = [&] {
        std::map<std::string, double> top;
        for (const auto& e : pane.accessibilityElements())
            if (auto [it, added] = top.emplace(e.label, e.frame.top()); !added)
                it->second = std::min(it->second, e.frame.top());
        return top;
    };
    const auto start = tops();
    const auto scrolled = [&] {
        double most = 0;
        for (const auto& [label, now] : tops())
            if (auto it = start.find(label); it != start.end())
                most = std::max(most, it->second - now);
        return most;
    };
    // A click in the top bar leaves the keyboard there, and the pane still scrolls.
    walk.click(window.controls(), "Both");
    walk.key(Qt::Key_PageDown);
    const double page = scrolled();
    EXPECT_GT(page, 300);
    walk.key(Qt::Key_Home);
    EXPECT_EQ(scrolled(), 0);
    walk.key(Qt::Key_Down);
    EXPECT_EQ(scrolled(), 40);
}

} // namespace
} // namespace tarnwick::app

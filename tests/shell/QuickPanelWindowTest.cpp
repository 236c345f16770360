#include "shell/QuickPanelWindow.h"

#include "fakes/FakeClock.h"
#include "ui/TestApplication.h"
#include "ui/Views.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRegion>
#include <gtest/gtest.h>
#include <memory>

namespace tarnwick::app {
namespace {

class QuickPanelWindowTest : public ::testing::Test
{
protected:
    // Moves the virtual clock and lets the panel's animation catch up.
    void advance(double seconds)
    {
        clock.advance(seconds);
        panel->animator().step();
    }

    // Before any widget.
    QApplication& application = ui::testApplication();
    testing::FakeClock clock;
    std::unique_ptr<QuickPanelWindow> panel =
        std::make_unique<QuickPanelWindow>(clock, [] { return ui::text("Panel"); });
    // A top tray: the panel rests at (814, 39), 372 × 320.
    const PanelPlacement placement = panelFrame({1000, 16}, {0, 32, 1920, 1048}, {372, 320});
    const QRect rest{814, 39, 372, 320};
};

TEST_F(QuickPanelWindowTest, slidesInAndFadesOut)
{
    panel->present(placement, false);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->isOpen());
    EXPECT_EQ(panel->geometry(), rest.translated(0, -9));
    EXPECT_EQ(panel->windowOpacity(), 0);

    advance(0.1);
    EXPECT_GT(panel->geometry().y(), rest.y() - 9);
    EXPECT_GT(panel->windowOpacity(), 0.5); // the curve is fast at first
    advance(0.1);
    EXPECT_EQ(panel->geometry(), rest);
    EXPECT_EQ(panel->windowOpacity(), 1);
    EXPECT_FALSE(panel->animator().isRunning());

    panel->dismiss(false);
    EXPECT_FALSE(panel->isOpen());
    EXPECT_TRUE(panel->isVisible()); // fading
    advance(0.13);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->geometry(), rest.translated(0, -5));
    EXPECT_EQ(panel->windowOpacity(), 1); // ready for the next show
}

TEST_F(QuickPanelWindowTest, aShowDuringTheFadeOutStays)
{
    panel->present(placement, false);
    advance(0.2);
    panel->dismiss(false);
    advance(0.06);
    panel->present(placement, false);
    // Long past the end of the old fade.
    advance(0.1);
    advance(0.2);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->isOpen());
    EXPECT_EQ(panel->geometry(), rest);
    EXPECT_EQ(panel->windowOpacity(), 1);
}

TEST_F(QuickPanelWindowTest, reduceMotionActsAtOnce)
{
    panel->present(placement, true);
    EXPECT_EQ(panel->geometry(), rest);
    EXPECT_EQ(panel->windowOpacity(), 1);
    EXPECT_FALSE(panel->animator().isRunning());
    panel->resizeContent(500, true);
    EXPECT_EQ(panel->geometry(), QRect(814, 39, 372, 500));
    panel->dismiss(true);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(panel->animator().isRunning());
}

TEST_F(QuickPanelWindowTest, escapeInTheContentClosesIt)
{
    panel->present(placement, true);
    QKeyEvent shifted(QEvent::KeyPress, Qt::Key_Escape, Qt::ShiftModifier);
    QApplication::sendEvent(&panel->host().hosting(), &shifted);
    EXPECT_TRUE(panel->isOpen());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&panel->host().hosting(), &escape);
    EXPECT_FALSE(panel->isOpen());
    advance(0.13);
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(QuickPanelWindowTest, closingByItselfHonoursReduceMotion)
{
    QuickPanelWindow reduced(clock, [] { return ui::text("Panel"); }, [] { return true; });
    reduced.present(placement, true);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&reduced.host().hosting(), &escape);
    EXPECT_FALSE(reduced.isOpen());
    EXPECT_FALSE(reduced.isVisible()); // at once, without a fade
    EXPECT_FALSE(reduced.animator().isRunning());
}

// A panel of a given height at the top of the window, as the quick panel's content draws itself.
struct ShapedContent
{
    std::shared_ptr<double> height = std::make_shared<double>(150);

    ui::View operator()() const
    {
        return ui::Shape::roundedRectangle(17)
            .fill(design::Color{0.1, 0.1, 0.1, 0.985})
            .frame({.width = quickPanelWidth, .height = *height})
            .frame(ui::View::FlexibleFrame{.maxWidth = INFINITY, .maxHeight = INFINITY, .alignment = ui::Alignment::top});
    }
};

TEST_F(QuickPanelWindowTest, theWindowIsShapedToThePanelThroughEveryResize)
{
    ShapedContent content;
    QuickPanelWindow shaped(clock, content);
    shaped.present(placement, true);
    QApplication::processEvents();
    const struct
    {
        double panelHeight;
        double windowHeight; // what the host asks for
    } steps[] = {{150, 220}, {150, 500}, {400, 500}, {180, 220}};
    for (const auto& step : steps) {
        SCOPED_TRACE(::testing::Message() << step.panelHeight << " in " << step.windowHeight);
        *content.height = step.panelHeight;
        shaped.host().update(content);
        shaped.resizeContent(step.windowHeight, true);
        QApplication::processEvents();
        ASSERT_EQ(shaped.height(), int(step.windowHeight));
        const QRegion shape = shaped.mask();
        const int bottom = int(step.panelHeight);
        EXPECT_TRUE(shape.contains(QPoint(186, bottom / 2)));
        EXPECT_TRUE(shape.contains(QPoint(186, bottom - 2)));
        EXPECT_TRUE(shape.contains(QPoint(1, bottom / 2)));
        // Under the window but outside the panel: below it, and in its rounded corners.
        EXPECT_FALSE(shape.contains(QPoint(186, bottom + 1)));
        EXPECT_FALSE(shape.contains(QPoint(186, int(step.windowHeight) - 1)));
        EXPECT_FALSE(shape.contains(QPoint(1, 1)));
        EXPECT_FALSE(shape.contains(QPoint(370, bottom - 2)));
    }
}

TEST_F(QuickPanelWindowTest, resizesKeepTheTopEdgeWithinTheClamp)
{
    panel->present(placement, false);
    advance(0.2);
    const struct
    {
        double wanted;
        int height;
    } steps[] = {{1000, 700}, {100, 220}, {450.4, 450}, {450.3, 450}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.wanted);
        panel->resizeContent(step.wanted, false);
        advance(0.22);
        EXPECT_EQ(panel->geometry(), QRect(814, 39, 372, step.height));
    }
    // Within half a point: nothing starts.
    panel->resizeContent(450.5, false);
    EXPECT_FALSE(panel->animator().isRunning());

    // Hidden: applies at once, and the next show uses the new size.
    panel->dismiss(true);
    panel->resizeContent(300, false);
    EXPECT_FALSE(panel->animator().isRunning());
    EXPECT_EQ(panel->restingSize(), QSize(372, 300));
}

TEST_F(QuickPanelWindowTest, aResizeDuringTheSlideInLandsOnTheNewFrame)
{
    panel->present(placement, false);
    advance(0.05);
    panel->resizeContent(600, false);
    advance(0.22);
    EXPECT_EQ(panel->geometry(), QRect(814, 39, 372, 600));
    EXPECT_EQ(panel->windowOpacity(), 1);
}

TEST_F(QuickPanelWindowTest, anUpwardPanelGrowsUpwards)
{
    const auto upward = panelFrame({1000, 1060}, {0, 0, 1920, 1040}, {372, 320});
    panel->present(upward, true);
    const QRect before = panel->geometry();
    EXPECT_EQ(before.bottom(), 1033 - 1);
    panel->resizeContent(400, true);
    EXPECT_EQ(panel->geometry().bottom(), before.bottom());
    EXPECT_EQ(panel->geometry().height(), 400);
}

TEST_F(QuickPanelWindowTest, closesWhenAnotherWindowTakesActivation)
{
    panel->present(placement, true);
    panel->activateWindow();
    QApplication::processEvents();
    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::processEvents();
    if (QGuiApplication::focusWindow() != other.windowHandle())
        GTEST_SKIP() << "this platform does not move activation";
    EXPECT_FALSE(panel->isOpen());
    EXPECT_TRUE(panel->closedItselfJustNow());
    clock.advance(0.3);
    EXPECT_FALSE(panel->closedItselfJustNow());
}

} // namespace
} // namespace tarnwick::app

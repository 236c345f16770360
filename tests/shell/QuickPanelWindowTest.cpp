#include "shell/QuickPanelWindow.h"

#include "shell/ProductionShell.h"

#include "fakes/FakeClock.h"
#include "ui/TestApplication.h"
#include "ui/Views.h"
#include "ui/paint/DisplayListPainter.h"
#include "ui/paint/RenderCache.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <optional>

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
    panel->resizeContent(500);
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

// A panel of a given height, as the quick panel's content draws itself; the window places it.
struct ShapedContent
{
    std::shared_ptr<double> height = std::make_shared<double>(150);

    ui::View operator()() const
    {
        return ui::component([height = height](ui::Context&) {
            return ui::Shape::roundedRectangle(17)
                .fill(design::Color{0.1, 0.1, 0.1, 0.985})
                .frame({.width = quickPanelWidth, .height = *height});
        });
    }

    // Draws the panel at a new height.
    void change(QuickPanelWindow& window, double newHeight) const
    {
        *height = newHeight;
        window.host().hosting().scene().invalidate();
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
        content.change(shaped, step.panelHeight);
        shaped.resizeContent(step.windowHeight);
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

// Hidden, the panel keeps no drawn layers and follows no change of its content; presented again
// it catches up, shaped to what it draws now.
TEST_F(QuickPanelWindowTest, hiddenItKeepsNothingDrawnAndIsShapedAgainWhenShown)
{
    ShapedContent content;
    QuickPanelWindow shaped(clock, [content] { return content().shadow(design::Color{0, 0, 0, 0.3}, 8, 0, 2); });
    auto& hosting = shaped.host().hosting();
    shaped.prepare();
    shaped.present(placement, true);
    QApplication::processEvents();
    ASSERT_TRUE(shaped.mask().contains(QPoint(186, 140)));
    ASSERT_GT(hosting.renderCache().imageBytes(), 0u);

    shaped.dismiss(true);
    EXPECT_EQ(hosting.renderCache().imageBytes(), 0u);
    content.change(shaped, 220);
    QApplication::processEvents();
    EXPECT_TRUE(hosting.scene().needsUpdate()) << "a hidden panel laid its content out";
    EXPECT_EQ(hosting.renderCache().imageBytes(), 0u) << "a hidden panel drew its content";

    shaped.present(placement, true);
    QApplication::processEvents();
    EXPECT_TRUE(shaped.mask().contains(QPoint(186, 210)));
    EXPECT_FALSE(shaped.mask().contains(QPoint(186, 235)));
}

// Looks at every paint of the panel's content as it reaches the screen: where the panel is drawn,
// and whether the window's shape at that moment is exactly what the paint draws.
class PaintWatcher : public QObject
{
public:
    explicit PaintWatcher(QuickPanelWindow& window) : m_window(window)
    {
        window.host().hosting().installEventFilter(this);
    }

    struct Frame
    {
        QRectF panel;          // what the content draws, in the window
        int windowHeight = 0;
        bool shapeIsPainted = true; // every pixel the shape lets through is drawn at least half opaque
        bool paintIsShaped = true;  // every such pixel inside the window is let through
        QRegion drawn;              // the pixels drawn at least half opaque
    };
    std::vector<Frame> frames;
    // Runs as a paint ends, before what it drew reaches the screen.
    std::function<void()> beforeShown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || m_inside)
            return false;
        // The paint itself, with the window's own handling of it; then what it showed.
        m_inside = true;
        QCoreApplication::sendEvent(watched, event);
        m_inside = false;
        if (beforeShown)
            beforeShown();
        record();
        return true;
    }

private:
    void record()
    {
        auto& hosting = m_window.host().hosting();
        const auto& list = hosting.scene().displayList();
        Frame frame;
        for (const auto& item : list.drawn())
            frame.panel = frame.panel.united(item.bounds);
        frame.panel.translate(hosting.pos());
        frame.windowHeight = m_window.height();
        QImage image(m_window.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(hosting.pos());
            ui::paintDisplayList(painter, list, m_cache, QRectF(image.rect()));
        }
        const QRegion shape = m_window.mask();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const bool painted = qAlpha(image.pixel(x, y)) >= 128;
                const bool shown = shape.contains(QPoint(x, y));
                frame.shapeIsPainted = frame.shapeIsPainted && (!shown || painted);
                frame.paintIsShaped = frame.paintIsShaped && (!painted || shown);
                if (painted)
                    frame.drawn += QRect(x, y, 1, 1);
            }
        frames.push_back(frame);
    }

    QuickPanelWindow& m_window;
    ui::RenderCache m_cache;
    bool m_inside = false;
};

TEST_F(QuickPanelWindowTest, everyFrameOfAResizeShowsThePanelWholeAgainstTheTray)
{
    // The content grows and shrinks while the panel slides in, and once it rests; the window is
    // told the new height after the content has it, as the panel's height preference does.
    const struct
    {
        const char* name;
        PanelPlacement placement;
    } trays[] = {
        {"top tray", placement},
        {"bottom tray", panelFrame({1000, 1060}, {0, 0, 1920, 1040}, {372, 320})},
    };
    for (const auto& tray : trays) {
        SCOPED_TRACE(tray.name);
        ShapedContent content;
        *content.height = 150;
        QuickPanelWindow shaped(clock, content);
        shaped.resizeContent(220);
        PaintWatcher watcher(shaped);
        shaped.present(tray.placement, false);
        // Between turns of the loop the shape lets through exactly what the last paint drew (in a
        // paint, it may still hold what the paint took away: it follows once the paint is out).
        int unpaintedTurns = 0;
        const auto turn = [&] {
            QApplication::processEvents();
            const auto& last = watcher.frames.back();
            if (last.windowHeight == shaped.height() && !(shaped.mask() - last.drawn).isEmpty())
                ++unpaintedTurns;
        };
        const double heights[] = {450, 180, 600, 120};
        for (const double height : heights) {
            content.change(shaped, height);
            for (int step = 0; step < 3; ++step) {
                clock.advance(0.03);
                shaped.animator().step();
                turn();
            }
            shaped.resizeContent(height);
            for (int step = 0; step < 8; ++step) {
                clock.advance(0.03);
                shaped.animator().step();
                turn();
            }
        }
        EXPECT_EQ(unpaintedTurns, 0) << "unpainted window shows";
        ASSERT_GE(watcher.frames.size(), 8u);
        for (std::size_t i = 0; i < watcher.frames.size(); ++i) {
            const auto& frame = watcher.frames[i];
            SCOPED_TRACE(::testing::Message() << "frame " << i << ": panel " << frame.panel.y() << "+"
                                              << frame.panel.height() << " in " << frame.windowHeight);
            // The panel keeps to the tray's side of the window: never cut there, never floating.
            if (tray.placement.opensUpward)
                EXPECT_NEAR(frame.panel.bottom(), frame.windowHeight, 0.5);
            else
                EXPECT_NEAR(frame.panel.top(), 0, 0.5);
            EXPECT_TRUE(frame.paintIsShaped) << "part of the panel is cut away";
        }
        // Resting, its edge where it was placed, 7 points off the tray.
        EXPECT_EQ(shaped.height(), 220);
        const QRect rest = shaped.geometry();
        if (tray.placement.opensUpward)
            EXPECT_EQ(rest.bottom() + 1, int(tray.placement.frame.bottom()));
        else
            EXPECT_EQ(rest.top(), int(tray.placement.frame.top()));
    }
}

// The window's height at each resize, with what the panel's last paint before it drew.
class ResizeWatcher : public QObject
{
public:
    ResizeWatcher(QuickPanelWindow& window, const PaintWatcher& paints) : m_paints(paints)
    {
        window.installEventFilter(this);
    }

    struct Resize
    {
        int height = 0;
        std::optional<PaintWatcher::Frame> lastPaint;
    };
    std::vector<Resize> resizes;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) {
            Resize resize{static_cast<QResizeEvent*>(event)->size().height(), std::nullopt};
            if (!m_paints.frames.empty())
                resize.lastPaint = m_paints.frames.back();
            resizes.push_back(resize);
        }
        return false;
    }

private:
    const PaintWatcher& m_paints;
};

// What the screen shows of the panel as its shape changes: the last paint, as far as the shape let
// it through when the window last resized (the X server keeps those pixels, against the window's
// bottom edge when the panel opens upwards), seen through the shape. The screen is looked at
// between any two events the loop delivers, as each paint of the window starts and as it ends
// (what was sent before reaches the server before the paint's pixels, which take a while). The old
// content is cut when part of what shows is shaped away.
class ShapeWatcher : public QObject
{
public:
    ShapeWatcher(QuickPanelWindow& window, PaintWatcher& paints, bool upward)
        : m_window(window), m_paints(paints), m_upward(upward), m_seen(window.mask())
    {
        QCoreApplication::instance()->installEventFilter(this);
        // The toolkit sends a paint's pixels a row at a time: a shape set during the paint reaches
        // the server before them.
        paints.beforeShown = [this] { look(); };
    }

    struct Change
    {
        QRect shape;
        QRegion cutAway;   // of what the last paint drew
        QRegion unpainted; // let through, but not drawn (kept) there
    };
    std::vector<Change> changes;

    void look()
    {
        catchUpWithPaints();
        const QRegion shape = m_window.mask();
        if (shape == m_seen)
            return;
        m_seen = shape;
        changes.push_back({shape.boundingRect(), m_shown - shape, shape - m_shown});
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window && event->type() == QEvent::UpdateRequest)
            look();
        if (watched == &m_window && event->type() == QEvent::Resize) {
            catchUpWithPaints();
            const auto* resize = static_cast<QResizeEvent*>(event);
            const int change = resize->size().height() - resize->oldSize().height();
            m_shown = (m_shown & m_window.mask()).translated(0, m_upward ? change : 0);
        }
        // Events sent while one is handled are part of it.
        if (m_handling)
            return false;
        look();
        m_handling = true;
        QCoreApplication::sendEvent(watched, event);
        m_handling = false;
        look();
        return true;
    }

private:
    void catchUpWithPaints()
    {
        if (m_paints.frames.size() != m_framesSeen) {
            m_framesSeen = m_paints.frames.size();
            m_shown = m_paints.frames.back().drawn;
        }
    }

    QuickPanelWindow& m_window;
    const PaintWatcher& m_paints;
    bool m_upward;
    QRegion m_seen;
    QRegion m_shown;
    std::size_t m_framesSeen = 0;
    bool m_handling = false;
};

// A panel of a given height that asks for its window's height once laid out, before it is painted,
// as the quick panel's height preference does.
struct ReportingContent
{
    std::shared_ptr<double> height = std::make_shared<double>(441);
    std::shared_ptr<std::function<void(double)>> report = std::make_shared<std::function<void(double)>>();

    ui::View operator()() const
    {
        return ui::component([height = height, report = report](ui::Context&) {
            return ui::Shape::roundedRectangle(17)
                .fill(design::Color{0.1, 0.1, 0.1, 0.985})
                .frame({.width = quickPanelWidth, .height = *height})
                .background(ui::geometryReader([](const ui::GeometryProxy& proxy) {
                    return ui::color(ui::Paint::clear()).preference<ReportedHeightKey>(proxy.size.height());
                }))
                .onPreferenceChange<ReportedHeightKey>([report](const double& reported) {
                    if (*report && reported > 0)
                        (*report)(reported);
                });
        });
    }

    struct ReportedHeightKey
    {
        using Value = double;
        static Value defaultValue() { return 0; }
        static void reduce(Value& value, Value next) { value = std::max(value, next); }
    };
};

TEST_F(QuickPanelWindowTest, aShrinkWhileShownPaintsTheShorterPanelBeforeTheWindowTakesItsHeight)
{
    // A limit refills: the content gets shorter and asks for the shorter window as soon as it is
    // laid out, before it is painted, as the panel's height preference does.
    const struct
    {
        const char* name;
        PanelPlacement placement;
    } trays[] = {
        {"top tray", panelFrame({1000, 16}, {0, 32, 1920, 1048}, {372, 441})},
        {"bottom tray", panelFrame({1000, 1060}, {0, 0, 1920, 1040}, {372, 441})},
    };
    for (const auto& tray : trays) {
        SCOPED_TRACE(tray.name);
        ReportingContent content;
        QuickPanelWindow shaped(clock, content);
        *content.report = [&shaped](double height) { shaped.resizeContent(height); };
        shaped.resizeContent(441);
        PaintWatcher paints(shaped);
        shaped.present(tray.placement, true);
        for (int turn = 0; turn < 4; ++turn)
            QApplication::processEvents();
        ASSERT_EQ(shaped.height(), 441);
        const QRect before = shaped.geometry();
        ResizeWatcher watcher(shaped, paints);
        ShapeWatcher shapes(shaped, paints, tray.placement.opensUpward);

        *content.height = 220;
        shaped.host().hosting().scene().invalidate();
        for (int turn = 0; turn < 4; ++turn)
            QApplication::processEvents();
        shapes.look();

        ASSERT_EQ(shaped.height(), 220);
        if (tray.placement.opensUpward)
            EXPECT_EQ(shaped.geometry().bottom(), before.bottom());
        else
            EXPECT_EQ(shaped.geometry().top(), before.top());
        ASSERT_FALSE(watcher.resizes.empty());
        for (const auto& resize : watcher.resizes) {
            SCOPED_TRACE(::testing::Message() << "resized to " << resize.height);
            ASSERT_TRUE(resize.lastPaint);
            EXPECT_LE(resize.lastPaint->panel.height(), resize.height + 0.5)
                << "the old content was cut at the new height";
        }
        ASSERT_FALSE(shapes.changes.empty());
        for (const auto& change : shapes.changes) {
            SCOPED_TRACE(::testing::Message() << "shaped to " << change.shape.y() << "+" << change.shape.height());
            EXPECT_TRUE(change.cutAway.isEmpty())
                << "the shape cut the old content at " << change.cutAway.boundingRect().y() << "+"
                << change.cutAway.boundingRect().height();
            EXPECT_TRUE(change.unpainted.isEmpty())
                << "undrawn pixels show at " << change.unpainted.boundingRect().y() << "+"
                << change.unpainted.boundingRect().height();
        }
        EXPECT_TRUE((shaped.mask() ^ paints.frames.back().drawn).isEmpty()) << "the shape is not what shows";
    }
}

// A panel holding a meter whose fill springs to each new value, as the provider cards' meters do.
struct MeterContent
{
    std::shared_ptr<double> fill = std::make_shared<double>(0.6);

    ui::View operator()() const
    {
        return ui::component([fill = fill](ui::Context&) {
            return ui::zstack({.alignment = ui::Alignment::topLeading},
                              {ui::Shape::roundedRectangle(17)
                                   .fill(design::Color{0.1, 0.1, 0.1, 1})
                                   .frame({.width = quickPanelWidth, .height = 220}),
                               ui::Shape::rectangle()
                                   .fill(design::Color{1, 0.72, 0.1, 1})
                                   .frame({.width = 300 * *fill, .height = 10})
                                   .animation(ui::Animation::spring(0.6, 0.9, 0), *fill)});
        });
    }

    void change(QuickPanelWindow& window, double newFill) const
    {
        *fill = newFill;
        window.host().hosting().scene().invalidate();
    }

    // The fill's width as the panel draws it now.
    static double drawnFill(QuickPanelWindow& window)
    {
        auto& hosting = window.host().hosting();
        hosting.flush();
        for (const auto& item : hosting.scene().displayList().drawn())
            if (item.bounds.height() < 20)
                return item.bounds.width();
        return 0;
    }
};

TEST_F(QuickPanelWindowTest, aChangeWhileHiddenShowsSettledWhenItOpens)
{
    MeterContent content;
    QuickPanelWindow meter(clock, content);
    meter.resizeContent(220);
    meter.present(placement, true);
    QApplication::processEvents();
    ASSERT_NEAR(MeterContent::drawnFill(meter), 180, 0.5);
    meter.dismiss(true);

    // Claude's fill went from 60 % to 80 % while nobody saw it; then down to 50 %.
    const struct
    {
        double fill;
        bool reduceMotion;
    } openings[] = {{0.8, false}, {0.5, true}};
    for (const auto& opening : openings) {
        SCOPED_TRACE(opening.fill);
        content.change(meter, opening.fill);
        QApplication::processEvents();
        meter.present(placement, opening.reduceMotion);
        QApplication::processEvents();
        EXPECT_FALSE(meter.host().hosting().scene().isAnimating());
        EXPECT_NEAR(MeterContent::drawnFill(meter), 300 * opening.fill, 0.5);
        meter.dismiss(true);
    }
}

TEST_F(QuickPanelWindowTest, aClickOutsideThePanelClosesIt)
{
    // A 150-point panel in the 220-point window. Held by the popup, a click anywhere reaches it:
    // inside the panel it stays; below the panel (window shaped away) or off the window, it closes,
    // fading out, and a tray click that comes with it does not open it again.
    ShapedContent content;
    QuickPanelWindow shaped(clock, content);
    shaped.resizeContent(220);
    const struct
    {
        const char* name;
        QPoint at; // in the window
        bool closes;
    } clicks[] = {
        {"on the panel", {186, 75}, false},
        {"below the panel", {186, 200}, true},
        {"on the desktop", {186, -40}, true},
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.name);
        shaped.present(placement, false);
        advance(0.2);
        QApplication::processEvents();
        QWidget* target = shaped.childAt(click.at) ? shaped.childAt(click.at) : &shaped;
        const QPointF local = target->mapFrom(&shaped, QPointF(click.at));
        QMouseEvent press(QEvent::MouseButtonPress, local, target->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        EXPECT_EQ(shaped.isOpen(), !click.closes);
        EXPECT_EQ(shaped.closedItselfJustNow(), click.closes);
        clock.advance(0.13);
        shaped.animator().step();
        EXPECT_EQ(shaped.isVisible(), !click.closes);
        clock.advance(0.3);
        shaped.dismiss(true);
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
        panel->resizeContent(step.wanted);
        QApplication::processEvents(); // a shorter panel is painted first
        advance(0.22);
        EXPECT_EQ(panel->geometry(), QRect(814, 39, 372, step.height));
    }
    // Within half a point: nothing starts.
    panel->resizeContent(450.5);
    EXPECT_FALSE(panel->animator().isRunning());

    // Hidden: applies at once, and the next show uses the new size.
    panel->dismiss(true);
    panel->resizeContent(300);
    EXPECT_FALSE(panel->animator().isRunning());
    EXPECT_EQ(panel->restingSize(), QSize(372, 300));
}

// Asks the panel for another height whenever its window is resized, as content laid out again in
// the middle of a move does.
class AsksOnResize : public QObject
{
public:
    AsksOnResize(QuickPanelWindow& window, std::vector<double> heights) : m_window(window), m_heights(std::move(heights))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && m_next < m_heights.size())
            m_window.resizeContent(m_heights[m_next++]);
        return false;
    }

private:
    QuickPanelWindow& m_window;
    std::vector<double> m_heights;
    std::size_t m_next = 0;
};

TEST_F(QuickPanelWindowTest, theFadeLandsOpaqueOnItsFrameWhateverHappensDuringIt)
{
    // Steps come late and unevenly, as on a busy event loop, while the content asks for other
    // heights, some of them from inside the animator's own moves; the last step lands anyway.
    const struct
    {
        const char* name;
        std::vector<double> steps; // seconds between steps
        std::vector<double> askedOnResize;
    } runs[] = {
        {"even steps", {0.016, 0.016, 0.016, 0.016, 0.016, 0.016, 0.016, 0.016, 0.016, 0.016, 0.016, 0.05}, {}},
        {"a step long after the end", {0.03, 0.5}, {}},
        {"heights asked inside its moves", {0.02, 0.03, 0.05, 0.2, 0.05, 0.3}, {500, 420, 460}},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        QuickPanelWindow window(clock, [] { return ui::text("Panel"); });
        window.present(placement, false);
        window.resizeContent(400); // taller at once: the slide carries on to the new frame
        AsksOnResize asks(window, run.askedOnResize);
        for (const double step : run.steps) {
            clock.advance(step);
            window.animator().step();
            QApplication::processEvents();
        }
        // However many runs the content started, the last ends within a slide's length.
        for (int more = 0; more < 4; ++more) {
            QApplication::processEvents();
            clock.advance(0.25);
            window.animator().step();
        }
        EXPECT_FALSE(window.animator().isRunning());
        EXPECT_EQ(window.windowOpacity(), 1.0);
        EXPECT_EQ(window.windowHandle()->opacity(), 1.0);
        EXPECT_EQ(window.geometry(), QRect(QPoint(814, 39), window.restingSize()));
    }
}

TEST_F(QuickPanelWindowTest, aResizeDuringTheSlideInLandsOnTheNewFrame)
{
    panel->present(placement, false);
    advance(0.05);
    panel->resizeContent(600);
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
    panel->resizeContent(400);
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

// The program's quit ends the event loop while the panel shows and while it fades out, with
// another window open: a panel that answers the toolkit's close by fading must not hold it back.
// (The toolkit's own quit closes the windows in an order of its own, and gives up at the first that
// refuses, leaving the others open: a few rounds with new windows find that order.)
TEST_F(QuickPanelWindowTest, quitEndsTheProgramWhileThePanelShowsOrFades)
{
    for (int round = 0; round < 4; ++round)
        for (const bool fading : {false, true}) {
            SCOPED_TRACE(::testing::Message() << (fading ? "fading" : "shown") << ", round " << round);
            auto other = std::make_unique<QWidget>();
            other->show();
            auto shown = std::make_unique<QuickPanelWindow>(clock, [] { return ui::text("Panel"); });
            shown->present(placement, false);
            clock.advance(0.2);
            shown->animator().step();
            if (fading) {
                shown->dismiss(false);
                clock.advance(0.05);
                shown->animator().step();
            }
            ASSERT_TRUE(shown->isVisible());
            QTimer::singleShot(0, quitApplication);
            // A quit that was refused leaves the loop running until this ends it.
            QTimer refused;
            refused.setSingleShot(true);
            QObject::connect(&refused, &QTimer::timeout, [] { QCoreApplication::exit(2); });
            refused.start(20000);
            EXPECT_EQ(QApplication::exec(), 0);
        }
}

} // namespace
} // namespace tarnwick::app

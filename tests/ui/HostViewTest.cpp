#include "ui/host/HostView.h"

#include "TestApplication.h"
#include "fakes/FakeClock.h"
#include "fakes/SpinEventLoop.h"
#include "platform/observe/Published.h"
#include "ui/RenderToImage.h"
#include "ui/Transaction.h"
#include "ui/Views.h"

#include <QAccessible>
#include <QCursor>
#include <QEventLoop>
#include <QHelpEvent>
#include <QToolTip>
#include <cmath>
#include <functional>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <gtest/gtest.h>

namespace tarnwick::ui {
namespace {

using design::Color;

class HostViews : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        testApplication();
        parkCursor();
    }

    // Puts Qt's cursor where no window is (the offscreen one starts over every test window): hosts
    // that look for the pointer when shown or resized find none unless a test points somewhere.
    static void parkCursor() { QCursor::setPos(-10000, -10000); }

    static void send(QWidget& widget, QEvent::Type type, QPointF at)
    {
        QMouseEvent event(type, at, widget.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton
                                                                                          : Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &event);
    }
    // Moves Qt's cursor over the host's point; the platform sends the move to a shown window.
    static void pointAt(QWidget& widget, QPoint at)
    {
        QCursor::setPos(widget.mapToGlobal(at));
        QCoreApplication::processEvents();
    }
    // What Qt asks when the pointer rests: the host shows its tip, if the view there has one.
    static void restPointer(QWidget& widget, QPoint at)
    {
        QHelpEvent event(QEvent::ToolTip, at, widget.mapToGlobal(at));
        QCoreApplication::sendEvent(&widget, &event);
    }
};

TEST_F(HostViews, pointerEventsReachTheViews)
{
    bool hovered = false;
    int taps = 0;
    HostView host(button([&] { ++taps; }, color(Color::black()).frame({.width = 40, .height = 40}))
                      .onHover([&](bool h) { hovered = h; })
                      .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading}));
    host.resize(100, 100);
    host.show();
    host.flush();
    send(host, QEvent::MouseMove, {10, 10});
    EXPECT_TRUE(hovered);
    send(host, QEvent::MouseButtonPress, {10, 10});
    send(host, QEvent::MouseButtonRelease, {10, 10});
    EXPECT_EQ(taps, 1);
    send(host, QEvent::MouseMove, {80, 80});
    EXPECT_FALSE(hovered);
}

TEST_F(HostViews, hoverLocationsAreInTheViewsOwnCoordinates)
{
    std::vector<std::optional<QPointF>> seen;
    HostView host(color(Color::black())
                      .frame({.width = 40, .height = 40})
                      .onHoverLocation([&](std::optional<QPointF> at) { seen.push_back(at); })
                      .padding(10)
                      .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading}));
    host.resize(100, 100);
    host.show();
    host.flush();
    send(host, QEvent::MouseMove, {15, 20});
    send(host, QEvent::MouseMove, {15, 20}); // the same place: nothing new
    send(host, QEvent::MouseMove, {45, 30});
    send(host, QEvent::MouseMove, {80, 80}); // off the view
    send(host, QEvent::MouseMove, {90, 90});
    EXPECT_EQ(seen, (std::vector<std::optional<QPointF>>{QPointF(5, 10), QPointF(35, 20), std::nullopt}));
    // Leaving the window ends the hover too.
    send(host, QEvent::MouseMove, {20, 20});
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&host, &leave);
    EXPECT_EQ(seen.back(), std::nullopt);
    EXPECT_EQ(seen.size(), 5u);
}

TEST_F(HostViews, theCursorFollowsTheViewUnderThePointer)
{
    platform::Published<bool> shown(true);
    HostView host(component([&](Context&) {
                      return hstack({.spacing = 0},
                                    {when(shown.get(), color(Color::black())
                                                           .frame({.width = 40, .height = 40})
                                                           .cursor(Qt::PointingHandCursor)),
                                     color(Color::white()).frame({.width = 40, .height = 40})});
                  }).frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading}));
    host.observe(shown);
    host.resize(100, 100);
    host.show();
    host.flush();
    EXPECT_EQ(host.cursor().shape(), Qt::ArrowCursor);
    send(host, QEvent::MouseMove, {10, 10});
    EXPECT_EQ(host.cursor().shape(), Qt::PointingHandCursor);
    send(host, QEvent::MouseMove, {60, 10});
    EXPECT_EQ(host.cursor().shape(), Qt::ArrowCursor);
    // A view removed under a resting pointer leaves no pointing hand behind.
    send(host, QEvent::MouseMove, {10, 10});
    shown.set(false);
    host.flush();
    EXPECT_EQ(host.cursor().shape(), Qt::ArrowCursor);
    shown.set(true);
    host.flush();
    EXPECT_EQ(host.cursor().shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&host, &leave);
    EXPECT_EQ(host.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(HostViews, observedChangesRebuildOncePerTurn)
{
    platform::Published<int> model(0);
    int builds = 0;
    HostView host(component([&](Context&) {
        ++builds;
        return text(std::to_string(model.get()));
    }));
    host.observe(model);
    host.resize(100, 30);
    host.show();
    QCoreApplication::processEvents();
    const int before = builds;
    model.set(1);
    model.set(2);
    model.set(3);
    EXPECT_EQ(builds, before);
    QCoreApplication::processEvents();
    EXPECT_EQ(builds, before + 1);
    EXPECT_EQ(host.scene().displayList().texts()[0].text, "3");
}

TEST_F(HostViews, contentSizingFollowsTheIdealSize)
{
    platform::Published<double> width(40);
    HostView host(
        component([&](Context&) { return color(Color::black()).frame({.width = width.get(), .height = 10}); }),
        HostView::Options{HostView::Sizing::content, nullptr, true});
    host.observe(width);
    host.flush();
    EXPECT_EQ(host.sizeHint(), QSize(40, 10));
    width.set(75.5);
    host.flush();
    EXPECT_EQ(host.sizeHint(), QSize(76, 10));
}

TEST_F(HostViews, framesTickOnlyWhileSomethingMovesAndTheHostIsShown)
{
    testing::FakeClock clock;
    std::optional<Binding<bool>> on;
    HostView host(component([&](Context& c) {
                      on = c.state(false);
                      return color(Color::black()).frame({.width = 10, .height = 10}).opacity(on->get() ? 1 : 0);
                  }),
                  HostView::Options{HostView::Sizing::container, &clock, false});
    auto shownOpacity = [&] { return host.scene().displayList().drawn().at(0).opacity; };
    auto waitForFrames = [] {
        QEventLoop loop;
        QTimer::singleShot(60, &loop, &QEventLoop::quit);
        loop.exec();
    };
    host.resize(20, 20);
    host.show();
    host.flush();
    withAnimation(Animation::linear(1), [&] { on->set(true); });
    host.flush();
    clock.advance(0.5);
    waitForFrames();
    EXPECT_DOUBLE_EQ(shownOpacity(), 0.5);

    host.hide();
    clock.advance(0.25);
    waitForFrames();
    EXPECT_DOUBLE_EQ(shownOpacity(), 0.5); // nothing ticked while hidden

    host.show();
    clock.advance(0.25);
    waitForFrames();
    EXPECT_DOUBLE_EQ(shownOpacity(), 1);
    EXPECT_FALSE(host.scene().nextFrameDelay());
}

// A change that begins an animation takes its first step in the same paint, rather than painting a
// frame that looks as before and another a moment later: the next frame is a whole one away.
TEST_F(HostViews, aChangeThatBeginsAnAnimationTakesItsFirstStepInItsOwnPaint)
{
    testing::FakeClock clock;
    std::optional<Binding<bool>> on;
    HostView host(component([&](Context& c) {
                      on = c.state(false);
                      return color(Color::black()).frame({.width = 10, .height = 10}).opacity(on->get() ? 1 : 0.2);
                  }),
                  HostView::Options{HostView::Sizing::container, &clock, false});
    host.resize(20, 20);
    host.show();
    host.flush();
    withAnimation(Animation::linear(1), [&] { on->set(true); });
    host.flush();
    EXPECT_TRUE(host.scene().isAnimating());
    EXPECT_FALSE(host.scene().animationBegan());
    EXPECT_EQ(host.scene().nextFrameDelay(), 1.0 / 60);
}

TEST_F(HostViews, textInputsAreRealWidgetsBoundToTheirText)
{
    platform::Published<std::string> name("Ada");
    platform::Published<bool> focused(false);
    int submitted = 0;
    Binding<std::string> nameBinding([&] { return name.get(); }, [&](std::string v) { name.set(std::move(v)); });
    Binding<bool> focus([&] { return focused.get(); }, [&](bool v) { focused.set(v); });
    HostView host(component([&](Context&) {
        return vstack(
            {text("Name"),
             textInput(nameBinding, {.placeholder = "Your name", .focused = focus, .onSubmit = [&] { ++submitted; }})
                 .id("field")});
    }));
    host.observe(name);
    host.observe(focused);
    host.resize(300, 100);
    host.show();
    host.flush();
    auto fields = host.findChildren<QLineEdit*>();
    ASSERT_EQ(fields.size(), 1);
    QLineEdit* field = fields.front();
    EXPECT_EQ(field->text(), "Ada");
    EXPECT_EQ(field->placeholderText(), "Your name");
    EXPECT_EQ(QRectF(field->geometry()), host.scene().frameOf("field")->toAlignedRect());
    // The widget draws the text; the view does not draw it a second time.
    EXPECT_FALSE(host.scene().displayList().text("Ada"));

    host.activateWindow();
    field->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(focused.get());
    field->end(false);
    field->insert("!");
    Q_EMIT field->textEdited(field->text());
    Q_EMIT field->returnPressed();
    EXPECT_EQ(name.get(), "Ada!");
    EXPECT_EQ(submitted, 1);

    name.set("Grace");
    QCoreApplication::processEvents();
    EXPECT_EQ(field->text(), "Grace");

    // Leaving the tree removes the widget.
    host.setContent(text("gone"));
    host.flush();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(host.findChildren<QLineEdit*>().isEmpty());
}

// A secure field in a pane that scrolls under a 40-point bar, beside another pane: its widget is
// clipped like the view, and goes (with its accessible element) when its pane is hidden.
TEST_F(HostViews, aTextInputsWidgetShowsOnlyWhereItsViewDoes)
{
    platform::Published<bool> settingsShown(true);
    std::string key = "sk-typed";
    Binding<std::string> keyBinding([&] { return key; }, [&](std::string v) { key = std::move(v); });
    HostView host(component([&](Context&) {
        const View settings =
            scrollView(vstack({color(Color::white()).frame({.height = 100}),
                               textInput(keyBinding, {.placeholder = "Paste API key", .secure = true})
                                   .frame({.width = 200})
                                   .id("field"),
                               color(Color::white()).frame({.height = 1000})}),
                       {.vertical = true, .showsIndicators = false, .revealInsets = {.top = 40}});
        return zstack({text("Overview"), settings.opacity(settingsShown.get() ? 1 : 0)})
            .overlay(color(Color::black()).frame({.height = 40}), Alignment::top);
    }));
    host.observe(settingsShown);
    host.resize(300, 300);
    host.show();
    host.flush();
    auto fields = host.findChildren<QLineEdit*>();
    ASSERT_EQ(fields.size(), 1);
    QLineEdit* field = fields.front();
    EXPECT_TRUE(field->isVisible());
    EXPECT_TRUE(field->mask().isEmpty()); // wholly shown
    const int height = field->height();

    // Scrolled halfway under the bar: only what lies below it shows.
    const auto scrollTo = [&](double offset) {
        const double top = host.scene().frameOf("field")->top();
        host.scene().scroll({150, 200}, {0, -(offset - (100 - top))});
        host.flush();
    };
    scrollTo(100 - 40 + height / 2.0);
    const QRect shown = field->mask().boundingRect();
    EXPECT_EQ(shown.bottom(), field->height() - 1);
    EXPECT_NEAR(shown.top(), height / 2.0, 1.0);
    EXPECT_NEAR(field->geometry().top() + shown.top(), 40, 1.0);

    // Wholly under the bar: nothing of it shows, and it stays (it may hold the keyboard).
    scrollTo(100 - 40 + height);
    EXPECT_FALSE(field->mask().isEmpty());
    EXPECT_TRUE(field->mask().intersected(field->rect()).isEmpty());
    scrollTo(0);
    EXPECT_TRUE(field->mask().isEmpty());

    // Its pane hidden: no widget, and nothing a screen reader reaches.
    settingsShown.set(false);
    QCoreApplication::processEvents();
    host.flush();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(host.findChildren<QLineEdit*>().isEmpty());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&host);
    ASSERT_TRUE(accessible);
    for (int i = 0; i < accessible->childCount(); ++i) {
        QAccessibleInterface* child = accessible->child(i);
        ASSERT_TRUE(child);
        EXPECT_NE(child->role(), QAccessible::EditableText);
        EXPECT_NE(child->text(QAccessible::Name), "Paste API key");
    }
    EXPECT_EQ(key, "sk-typed"); // what was typed is kept

    // Shown again: a widget again, with the text.
    settingsShown.set(true);
    QCoreApplication::processEvents();
    host.flush();
    fields = host.findChildren<QLineEdit*>();
    ASSERT_EQ(fields.size(), 1);
    EXPECT_EQ(fields.front()->text(), "sk-typed");
}

// A list of rows that light up under the pointer, as session and day lists are built.
View hoverRows(int count)
{
    std::vector<View> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(component([i](Context& context) {
                           auto hovered = context.state(false);
                           return hstack({text("Row " + std::to_string(i)), spacer(), text(std::to_string(i * 7))})
                               .padding(4)
                               .background(hovered.get() ? Color::black(0.1) : Color::white(),
                                           Shape::roundedRectangle(4))
                               .onHover([hovered](bool inside) mutable { hovered.set(inside); });
                       }).id(i));
    return vstack({.spacing = 2}, std::move(rows))
        .frame({.width = 200})
        .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading});
}

TEST_F(HostViews, aHoverChangeRepaintsOnlyTheRowItChanges)
{
    HostView host(hoverRows(12));
    host.resize(240, 400);
    host.show();
    ASSERT_TRUE(testing::spinUntil([&] { return host.lastPaint().items > 0; }));
    const std::size_t everything = host.lastPaint().items;
    EXPECT_EQ(everything, 36u); // a background and two texts a row

    const QRectF row = *host.scene().frameOf(5);
    pointAt(host, row.center().toPoint());
    ASSERT_TRUE(testing::spinUntil([&] { return host.lastPaint().items < everything; }));
    const QRect repainted = host.lastPaint().region.boundingRect();
    // The row's background and texts, with a little room for antialiasing and glyph ink; no other row.
    EXPECT_TRUE(repainted.contains(row.toAlignedRect()));
    EXPECT_LT(repainted.height(), row.height() + 2 * 8);
    // This row's background and texts; the texts of the rows beside it stop short of it.
    EXPECT_EQ(host.lastPaint().items, 3u);
    parkCursor();
}

TEST_F(HostViews, aChangedTextRepaintsAndAnUnchangedOneDoesNot)
{
    platform::Published<int> count(1);
    HostView host(component([&](Context&) {
        return vstack({.spacing = 30},
                      {text("Unchanged title").id("title"), text(std::to_string(count.get()) + " left").id("count")})
            .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading});
    }));
    host.observe(count);
    host.resize(200, 200);
    host.show();
    ASSERT_TRUE(testing::spinUntil([&] { return host.lastPaint().items > 0; }));
    count.set(2);
    ASSERT_TRUE(testing::spinUntil([&] { return host.lastPaint().items == 1; }));
    const QRect repainted = host.lastPaint().region.boundingRect();
    EXPECT_TRUE(repainted.intersects(host.scene().frameOf("count")->toAlignedRect()));
    EXPECT_FALSE(repainted.intersects(host.scene().frameOf("title")->toAlignedRect()));
}

// A resize repaints the whole window, the content laid out anew in that paint; what moved is drawn
// then, not once more afterwards.
TEST_F(HostViews, aResizeStepPaintsTheWindowOnce)
{
    struct PaintCounter : QObject
    {
        int paints = 0;
        QRegion covered;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) {
                ++paints;
                covered += static_cast<QPaintEvent*>(event)->region();
            }
            return false;
        }
    } counter;
    HostView host(hstack({text("Left"), spacer(), text("Right").id("right")})
                      .padding(12)
                      .frame({.maxWidth = infinity, .maxHeight = infinity})
                      .background(Color{0.9, 0.9, 0.9, 1}));
    host.installEventFilter(&counter);
    host.resize(240, 120);
    host.show();
    ASSERT_TRUE(testing::spinUntil([&] { return host.lastPaint().items > 0; }));
    testing::settle();

    for (const QSize size : {QSize(256, 132), QSize(240, 120)}) {
        counter.paints = 0;
        counter.covered = QRegion();
        // As a window manager's resize comes: the new size, then at once a paint of all of it.
        host.resize(size);
        host.repaint();
        testing::settle();
        EXPECT_EQ(counter.paints, 1) << size.width();
        EXPECT_EQ(counter.covered, QRegion(host.rect())) << size.width();
        EXPECT_NEAR(host.scene().frameOf("right")->right(), size.width() - 12, 1) << size.width();
    }
}

// A paint of part of the window that finds the scene changed leaves the rest of the change to
// a paint of its own.
TEST_F(HostViews, aPaintOfPartOfAChangeLeavesTheRestToBePainted)
{
    platform::Published<int> count(1);
    std::vector<QRegion> paints;
    struct PaintRecorder : QObject
    {
        std::vector<QRegion>& paints;
        explicit PaintRecorder(std::vector<QRegion>& paints) : paints(paints) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                paints.push_back(static_cast<QPaintEvent*>(event)->region());
            return false;
        }
    } recorder(paints);
    HostView host(component([&](Context&) {
        const std::string n = std::to_string(count.get());
        return hstack({text(n + " left").id("left"), spacer(), text(n + " right").id("right")})
            .padding(12)
            .frame({.maxWidth = infinity, .maxHeight = infinity});
    }));
    host.observe(count);
    host.installEventFilter(&recorder);
    host.resize(240, 60);
    host.show();
    ASSERT_TRUE(testing::spinUntil([&] { return host.lastPaint().items > 0; }));
    testing::settle();

    paints.clear();
    count.set(2);
    host.repaint(QRect(0, 0, 120, 60));
    ASSERT_TRUE(testing::spinUntil([&] { return paints.size() > 1; }));
    EXPECT_EQ(paints.front(), QRegion(0, 0, 120, 60));
    EXPECT_TRUE(paints.back().intersects(host.scene().frameOf("right")->toAlignedRect()));
    EXPECT_FALSE(paints.back().intersects(QRect(0, 0, 120, 60)));
}

TEST_F(HostViews, aHostIsOpaqueWhileItsContentCoversIt)
{
    platform::Published<double> alpha(1);
    HostView host(component([&](Context&) {
        return text("Covered")
            .frame({.maxWidth = infinity, .maxHeight = infinity})
            .background(Color{0.2, 0.3, 0.4, alpha.get()});
    }));
    host.observe(alpha);
    host.resize(120, 80);
    host.show();
    ASSERT_TRUE(testing::spinUntil([&] { return host.lastPaint().items > 0; }));
    EXPECT_TRUE(host.testAttribute(Qt::WA_OpaquePaintEvent));

    alpha.set(0.5);
    host.flush();
    EXPECT_FALSE(host.testAttribute(Qt::WA_OpaquePaintEvent)); // what is behind shows through
}

TEST_F(HostViews, aHiddenHostFollowsNoChangeKeepsNoDrawingAndCatchesUpOnceWhenShown)
{
    platform::Published<int> model(0);
    int builds = 0;
    HostView host(component([&](Context&) {
        ++builds;
        return text(std::to_string(model.get()))
            .padding(20)
            .background(color(Color::white()))
            .shadow(Color::black(0.3), 8, 0, 4);
    }));
    host.observe(model);
    host.resize(120, 120);
    host.show();
    ASSERT_TRUE(testing::spinUntil([&] { return host.lastPaint().items > 0; }));
    (void)host.grab(); // a second paint keeps what the first one made
    ASSERT_GT(host.renderCache().imageBytes(), 0u);

    host.hide();
    EXPECT_EQ(host.renderCache().imageBytes(), 0u);
    const int hiddenAt = builds;
    model.set(1);
    model.set(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(builds, hiddenAt);

    host.show();
    // The catch-up is queued behind the window system's own events for the show.
    ASSERT_TRUE(testing::spinUntil([&] { return builds > hiddenAt; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(builds, hiddenAt + 1);
    EXPECT_EQ(host.scene().displayList().texts().at(0).text, "2");
    // The first paint after showing draws everything again.
    ASSERT_TRUE(testing::spinUntil([&] { return host.lastPaint().items > 0; }));
    EXPECT_TRUE(host.lastPaint().region.boundingRect().contains(QRect(0, 0, 120, 120)));
}

// A view built ahead of its first showing (faded out, never drawn) is drawn once offscreen on the
// next turn: the first frame of its fade in finds everything it draws with.
TEST_F(HostViews, aViewBuiltAheadIsDrawnOffscreenSoItsFirstFrameMakesNothing)
{
    testing::FakeClock clock;
    platform::Published<bool> ahead(false);
    std::optional<Binding<bool>> shown;
    HostView host(component([&](Context& c) {
                      shown = c.state(false);
                      std::vector<View> layers{text("In front")};
                      if (ahead.get())
                          layers.push_back(vstack({text("Built ahead"), text("Second line")})
                                               .padding(12)
                                               .background(color(Color::white()))
                                               .shadow(Color::black(0.3), 8, 0, 4)
                                               .opacity(shown->get() ? 1 : 0)
                                               .id("ahead"));
                      return zstack(std::move(layers)).frame({.maxWidth = infinity, .maxHeight = infinity});
                  }),
                  HostView::Options{HostView::Sizing::container, &clock, false});
    host.observe(ahead);
    host.resize(200, 120);
    host.show();
    ASSERT_TRUE(testing::spinUntil([&] { return host.lastPaint().items > 0; }));
    const std::size_t before = host.renderCache().madeImages();

    ahead.set(true);
    ASSERT_TRUE(testing::spinUntil([&] { return host.renderCache().madeImages() > before; }));
    const std::size_t warmed = host.renderCache().madeImages();
    EXPECT_EQ(host.scene().displayList().texts().size(), 1u); // still not drawn on screen

    withAnimation(Animation::linear(1), [&] { shown->set(true); });
    host.flush();
    clock.advance(0.5);
    host.scene().advance();
    ASSERT_EQ(host.scene().displayList().texts().size(), 3u);
    (void)host.grab(); // halfway through its fade in
    EXPECT_EQ(host.renderCache().madeImages(), warmed);

    // Drawn once, it is not warmed again when it fades out and stays behind.
    shown->set(false);
    host.flush();
    EXPECT_TRUE(host.scene().keptDisplayList().items.empty());
}

// A closed window's host shown again after its data changed arrives settled, as a pane shown again
// does: its first frame is what a fresh host shows at rest, with no bar springing from its width
// before the close and no row that left still departing.
TEST_F(HostViews, aHostShownAgainArrivesSettledAfterAChangeWhileHidden)
{
    using Rows = std::vector<std::pair<std::string, double>>;
    testing::FakeClock clock;
    platform::Published<Rows> model(Rows{{"Sonnet", 0.6}, {"Haiku", 0.4}});
    const auto content = [&model] {
        return component([&model](Context&) {
            std::vector<View> rows;
            for (const auto& [name, share] : model.get())
                rows.push_back(hstack({text(name).frame({.width = 80}),
                                       Shape::capsule()
                                           .fill(Color::black())
                                           .frame({.width = 200 * share, .height = 6})
                                           .animation(Animation::spring(0.6, 0.9, 0), share)})
                                   .transition(Transition::opacity())
                                   .id(IdKey(name)));
            return vstack({.alignment = HorizontalAlignment::leading}, std::move(rows))
                .animation(Animation::easeOut(0.3), model.get().size());
        });
    };
    const auto shown = [](HostView& host) {
        std::vector<std::pair<QRectF, double>> items;
        for (const auto& d : host.scene().displayList().drawn())
            items.emplace_back(d.bounds, d.opacity);
        std::vector<std::string> texts;
        for (const auto& t : host.scene().displayList().texts())
            texts.push_back(t.text);
        return std::pair(items, texts);
    };
    const HostView::Options options{HostView::Sizing::container, &clock, false};

    HostView host(content(), options);
    host.observe(model);
    host.resize(300, 120);
    host.show();
    host.flush();
    clock.advance(5);
    ASSERT_TRUE(testing::spinUntil([&] { return !host.scene().isAnimating(); }));

    host.hide();
    model.set(Rows{{"Haiku", 0.7}, {"Opus", 0.3}}); // one row grows to first, one leaves, one comes
    QCoreApplication::processEvents();
    host.show();
    const auto first = shown(host);
    ASSERT_TRUE(testing::spinUntil([&] { return host.lastPaint().items > 0; }));
    EXPECT_EQ(shown(host), first);

    HostView fresh(content(), options);
    fresh.resize(300, 120);
    fresh.show();
    fresh.flush();
    clock.advance(5);
    ASSERT_TRUE(testing::spinUntil([&] { return !fresh.scene().isAnimating(); }));
    EXPECT_EQ(first, shown(fresh));
    EXPECT_FALSE(host.scene().isAnimating());
}

// Wholly covered by other windows or minimised, a shown host builds nothing it cannot show; seen
// again, it builds once, with what changed meanwhile.
TEST_F(HostViews, aCoveredOrMinimisedHostBuildsOnceWhenSeenAgain)
{
    platform::Published<int> model(0);
    int builds = 0;
    HostView host(component([&](Context&) {
        ++builds;
        return text(std::to_string(model.get())).padding(20);
    }));
    host.observe(model);
    host.resize(120, 120);
    host.show();
    ASSERT_TRUE(testing::spinUntil([&] { return host.lastPaint().items > 0; }));

    const struct
    {
        const char* name;
        std::function<void()> conceal;
        std::function<void()> reveal;
    } cases[] = {
        {"covered", [&] { host.windowHandle()->setProperty(HostView::coveredProperty, true); },
         [&] { host.windowHandle()->setProperty(HostView::coveredProperty, false); }},
        {"minimised", [&] { host.windowHandle()->setWindowStates(Qt::WindowMinimized); },
         [&] { host.windowHandle()->setWindowStates(Qt::WindowNoState); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.conceal();
        QCoreApplication::processEvents();
        const int concealedAt = builds;
        model.set(model.get() + 1);
        model.set(model.get() + 1);
        testing::spinUntil([] { return false; }, 50);
        EXPECT_EQ(builds, concealedAt);

        c.reveal();
        ASSERT_TRUE(testing::spinUntil([&] { return builds > concealedAt; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(builds, concealedAt + 1);
        EXPECT_EQ(host.scene().displayList().texts().at(0).text, std::to_string(model.get()));
    }
}

// Hidden (the window closed), a host holds no hover and no tip; shown again, it hovers what the
// pointer rests on then, which may be nothing, without waiting for the pointer to move.
TEST_F(HostViews, aHiddenHostHoldsNoHoverAndAShownOneFindsThePointer)
{
    bool hovered = false;
    HostView host(color(Color::black())
                      .frame({.width = 40, .height = 40})
                      .onHover([&](bool inside) { hovered = inside; })
                      .help("Box")
                      .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading}));
    host.resize(100, 100);
    host.show();
    host.flush();
    pointAt(host, {10, 10});
    ASSERT_TRUE(hovered);
    restPointer(host, {10, 10});
    ASSERT_TRUE(QToolTip::isVisible());

    host.hide();
    EXPECT_FALSE(hovered);
    EXPECT_FALSE(QToolTip::isVisible());

    const struct
    {
        const char* name;
        QPoint pointer;
        bool hovered;
    } cases[] = {{"shown with the pointer elsewhere", {300, 300}, false},
                 {"shown under the pointer", {10, 10}, true},
                 {"shown beside the view", {60, 60}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.hide();
        QCursor::setPos(host.mapToGlobal(c.pointer));
        host.show();
        host.flush();
        EXPECT_EQ(hovered, c.hovered);
    }
    parkCursor();
}

// Qt's tip stays until the pointer moves, and fades for a moment after it is told to hide. The tip
// of a view that is no longer under the resting pointer goes at once: the view was hidden by a
// build (a pane left with Escape), or the window was resized and another view came under it.
TEST_F(HostViews, theTipOfAViewThatLeavesThePointerGoesAtOnce)
{
    platform::Published<bool> first(true);
    std::vector<std::string> hovered;
    const auto box = [&](const std::string& name) {
        return color(Color::black())
            .frame({.maxWidth = infinity, .minHeight = 40, .maxHeight = 40})
            .onHover([&hovered, name](bool inside) {
                if (inside)
                    hovered.push_back(name);
                else
                    std::erase(hovered, name);
            })
            .help(name);
    };
    HostView host(component([&](Context&) {
                      return hstack({.spacing = 0}, {box("A").opacity(first.get() ? 1 : 0), box("B")});
                  }).frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading}));
    host.observe(first);

    const struct
    {
        const char* name;
        std::function<void()> change;
        std::vector<std::string> hovered;
    } cases[] = {
        {"the view was hidden", [&] { first.set(false); }, {}},
        {"the window narrowed under the pointer", [&] { host.resize(60, 100); }, {"B"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        first.set(true);
        host.resize(100, 100);
        host.show();
        host.flush();
        pointAt(host, {40, 10});
        ASSERT_EQ(hovered, std::vector<std::string>{"A"});
        restPointer(host, {40, 10});
        ASSERT_TRUE(QToolTip::isVisible());
        ASSERT_EQ(QToolTip::text(), "A");

        c.change();
        host.flush();
        EXPECT_EQ(hovered, c.hovered);
        EXPECT_FALSE(QToolTip::isVisible());
        parkCursor();
        QCoreApplication::processEvents();
    }
}

TEST_F(HostViews, aTickingTimelineRepaintsOnlyItselfAndNothingWhileHidden)
{
    int ticks = 0;
    HostView host(vstack({.spacing = 0},
                         {
                             text("A title that stays").frame({.width = 200, .height = 60}),
                             timelineView({.minimumInterval = 0.01},
                                          [&ticks](platform::Date date) {
                                              ++ticks;
                                              const double p = std::fmod(date.sinceReference, 1.0);
                                              return color(Color{.red = p, .alpha = 1}).frame({.width = 40, .height = 10});
                                          }),
                             text("A footer that stays").frame({.width = 200, .height = 60}),
                         }));
    host.resize(200, 130);
    host.show();
    // After the first paint, the ticks repaint the timeline's one item.
    ASSERT_TRUE(testing::spinUntil([&] { return ticks > 3 && host.lastPaint().items == 1; }));
    const QRect repainted = host.lastPaint().region.boundingRect();
    EXPECT_LE(repainted.height(), 14);
    EXPECT_GE(repainted.top(), 58);

    // Wholly covered by other windows, then hidden: no tick either way; each resumes.
    const struct
    {
        const char* name;
        std::function<void()> conceal;
        std::function<void()> reveal;
    } cases[] = {
        {"covered", [&] { host.windowHandle()->setProperty(HostView::coveredProperty, true); },
         [&] { host.windowHandle()->setProperty(HostView::coveredProperty, false); }},
        {"hidden", [&] { host.hide(); }, [&] { host.show(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.conceal();
        QCoreApplication::processEvents();
        const int concealedAt = ticks;
        testing::spinUntil([] { return false; }, 100);
        EXPECT_EQ(ticks, concealedAt);
        c.reveal();
        ASSERT_TRUE(testing::spinUntil([&] { return ticks > concealedAt + 1; }));
    }
}

TEST_F(HostViews, offscreenTextInputsDrawTheirTextOrPlaceholder)
{
    std::string value;
    Binding<std::string> binding([&] { return value; }, [&](std::string v) { value = std::move(v); });
    Scene scene(Scene::Options{nullptr, true});
    scene.setContent(textInput(binding, {.placeholder = "Search"}));
    scene.update();
    auto placeholder = scene.displayList().text("Search");
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->paint, Paint(Color::black(0.85 * 0.5)));
    value = "secret";
    scene.setContent(textInput(binding, {.secure = true}));
    scene.update();
    EXPECT_TRUE(scene.displayList().text("\u2022\u2022\u2022\u2022\u2022\u2022"));
    EXPECT_EQ(scene.size().width(), 180);
}

// A host placed inside a window draws its content where it is, layers, shadows and kept shapes
// included, as an offscreen render of the same view does.
TEST_F(HostViews, aHostInsideAWindowDrawsAsAnOffscreenRender)
{
    const View content = zstack({Shape::roundedRectangle(3).fill(Color{0.2, 0.4, 0.9}).frame({.width = 50, .height = 30})
                                     .shadow(Color::black(0.4), 3, 0, 2),
                                 Shape::circle().stroke(Color{1, 0.5, 0}, 1.5).frame({.width = 12, .height = 12})})
                             .frame({.width = 60, .height = 40});
    QWidget window;
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.resize(120, 100);
    auto* host = new HostView(content, &window);
    host->setGeometry(30, 20, 60, 40);
    window.show();
    const QImage expected = renderToImage(content).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int paint = 0; paint < 3; ++paint) {
        SCOPED_TRACE(paint);
        QImage drawn(window.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        window.render(&drawn);
        EXPECT_EQ(drawn.copy(30, 20, 60, 40), expected);
    }
}

} // namespace
} // namespace tarnwick::ui

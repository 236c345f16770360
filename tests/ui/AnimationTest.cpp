#include "ui/Animation.h"

#include "TestApplication.h"
#include "fakes/FakeClock.h"
#include "ui/RenderToImage.h"
#include "ui/Scene.h"
#include "ui/Transaction.h"
#include "ui/Views.h"
#include "ui/paint/DisplayListDamage.h"
#include "ui/paint/DisplayListPainter.h"
#include "ui/paint/RenderCache.h"

#include <QImage>
#include <QPainter>
#include <sstream>

#include <gtest/gtest.h>
#include <utility>

namespace tarnwick::ui {
namespace {

using design::Color;

TEST(Animation, curvesRunFromZeroToOneOverTheirDuration)
{
    const struct
    {
        const char* name;
        Animation animation;
        double half; // progress at half the duration
    } cases[] = {
        {"linear", Animation::linear(2), 0.5},
        {"easeIn", Animation::easeIn(2), 0.3153},
        {"easeOut", Animation::easeOut(2), 0.6847},
        {"easeInOut", Animation::easeInOut(2), 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.animation.progress(0), 0);
        EXPECT_NEAR(c.animation.progress(1), c.half, 1e-3);
        EXPECT_EQ(c.animation.progress(2), 1);
        EXPECT_TRUE(c.animation.isFinished(2));
        EXPECT_FALSE(c.animation.isFinished(1.9));
    }
}

TEST(Animation, springsSettleAndOnlyUnderdampedOnesOvershoot)
{
    const auto bouncy = Animation::spring(0.5, 0.3);
    const auto critical = Animation::spring(0.42, 1.0);
    double bouncyPeak = 0, criticalPeak = 0;
    for (double t = 0; t < 3; t += 0.005) {
        bouncyPeak = std::max(bouncyPeak, bouncy.progress(t));
        criticalPeak = std::max(criticalPeak, critical.progress(t));
        if (t > 0.01) {
            EXPECT_GT(critical.progress(t), 0);
        }
    }
    EXPECT_GT(bouncyPeak, 1.2);
    EXPECT_LE(criticalPeak, 1.0);
    EXPECT_TRUE(critical.isFinished(critical.totalDuration()));
    EXPECT_EQ(critical.progress(critical.totalDuration()), 1);
    // A response of 0.42 s with damping 1 is nearly done after one response and settled within three.
    EXPECT_GT(critical.progress(0.42), 0.95);
    EXPECT_LT(critical.totalDuration(), 3 * 0.42);
}

TEST(Animation, delayRepeatAndAutoreverse)
{
    const auto delayed = Animation::linear(1).delay(0.5);
    EXPECT_EQ(delayed.progress(0.5), 0);
    EXPECT_DOUBLE_EQ(delayed.progress(1.0), 0.5);
    EXPECT_DOUBLE_EQ(delayed.totalDuration(), 1.5);

    const auto twice = Animation::linear(1).repeatCount(2, true);
    EXPECT_DOUBLE_EQ(twice.progress(0.25), 0.25);
    EXPECT_DOUBLE_EQ(twice.progress(1.25), 0.75); // on its way back
    EXPECT_EQ(twice.progress(2), 1);
    EXPECT_FALSE(Animation::linear(1).repeatForever().isFinished(1e9));
    EXPECT_DOUBLE_EQ(Animation::linear(1).speed(2).progress(0.25), 0.5);
}

class SceneAnimation : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { testApplication(); }

    void show(const View& view)
    {
        scene.setContent(view);
        scene.update();
    }
    double opacity()
    {
        const auto drawn = scene.displayList().drawn();
        return drawn.empty() ? -1 : drawn[0].opacity;
    }
    QRectF bounds(std::size_t i = 0) { return scene.displayList().drawn().at(i).bounds; }
    void at(double seconds)
    {
        clock.advance(seconds - elapsed);
        elapsed = seconds;
        scene.advance();
    }

    testing::FakeClock clock;
    double elapsed = 0;
    Scene scene{Scene::Options{&clock, false}};
};

// A square whose opacity and width follow a toggle held in view state.
View toggled(std::optional<Binding<bool>>& handle)
{
    return component([&handle](Context& c) {
        auto on = c.state(false);
        handle = on;
        return color(Color::black())
            .frame({.width = on.get() ? 100.0 : 20.0, .height = 10})
            .opacity(on.get() ? 1 : 0.2);
    });
}

// Two panes cross-fade when a tab changes, as the dashboard's do. The first frame after the change,
// a moment later, looks as before it but for the tab: it repaints the tab alone and draws no pane
// into a layer.
TEST_F(SceneAnimation, aCrossFadesFirstFrameRepaintsTheTabAloneAndDrawsNoLayer)
{
    std::optional<Binding<int>> tab;
    const auto pane = [](Color ink) {
        return vstack({color(ink).frame({.width = 80, .height = 20}), color(Color::black()).frame({.width = 80, .height = 20})});
    };
    show(component([&](Context& context) {
        tab = context.state(0);
        std::vector<View> panes;
        for (int i : {0, 1})
            panes.push_back(pane(i == 0 ? Color{0, 0, 1, 1} : Color{1, 0, 0, 1})
                                .opacity(tab->get() == i ? 1 : 0)
                                .zIndex(tab->get() == i ? 1 : 0)
                                .id(IdKey(std::uint64_t(i))));
        return hstack({color(tab->get() == 0 ? Color::white() : Color::black()).frame({.width = 10, .height = 10}),
                       zstack(std::move(panes)).animation(Animation::easeOut(0.12), tab->get())});
    }));
    const auto paint = [this](RenderCache& cache) {
        QImage image(scene.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paintDisplayList(painter, scene.displayList(), cache);
        return image;
    };
    RenderCache shown;
    const QImage before = paint(shown);
    const auto shownBefore = paintedItems(scene.displayList());

    tab->set(1);
    scene.update();
    at(1e-6);
    QRectF damaged;
    for (const auto& rect : damage(shownBefore, paintedItems(scene.displayList())))
        damaged |= rect;
    EXPECT_FALSE(damaged.isEmpty());
    EXPECT_LE(damaged.right(), 11);
    // A fresh cache keeps nothing drawn once but layers.
    RenderCache cache;
    const QImage first = paint(cache);
    EXPECT_EQ(cache.imageBytes(), 0u);
    EXPECT_EQ(first.copy(12, 0, first.width() - 12, first.height()), before.copy(12, 0, before.width() - 12, before.height()));

    // The fade's next frame shows both panes, each through a layer.
    at(0.03);
    paint(cache);
    EXPECT_GT(cache.imageBytes(), 0u);
}

// A repeating animation begun inside a kept pane, which waits to be built until it shows, runs
// once the pane shows.
TEST_F(SceneAnimation, aRepeatingAnimationInKeptContentGoesOnWhenItShows)
{
    std::optional<Binding<int>> tab;
    const auto pulse = component([](Context& c) {
        auto dimmed = c.state(false);
        return color(Color::black()).frame({.width = 20, .height = 20}).opacity(dimmed.get() ? 0.5 : 1).onAppear([dimmed] {
            withAnimation(Animation::linear(1).repeatForever(), [&] { dimmed.set(true); });
        });
    });
    const auto still = color(Color::white()).frame({.width = 20, .height = 20});
    show(component([&](Context& context) {
        tab = context.state(0);
        return zstack({still.opacity(tab->get() == 0 ? 1 : 0), pulse.opacity(tab->get() == 1 ? 1 : 0)});
    }));
    at(0.25);
    // Builds and frames while it is hidden.
    for (int i = 0; i < 3; ++i) {
        scene.invalidate();
        scene.update();
        at(0.5 + i);
    }
    tab->set(1);
    scene.update();
    at(4.25);
    const double first = opacity();
    at(4.5);
    const double second = opacity();
    EXPECT_GT(first, 0.5);
    EXPECT_LT(first, 1);
    EXPECT_NE(first, second);
    EXPECT_TRUE(scene.isAnimating());
}

// What a scene draws, texts and fills with their frames and colours, leaving out one text.
std::vector<std::string> drawnContent(Scene& scene, const std::string& leftOut)
{
    const auto rect = [](const QRectF& r) {
        std::ostringstream out;
        out << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        return out.str();
    };
    const auto colour = [](const Paint& paint) {
        std::ostringstream out;
        if (const auto* c = paint.color())
            out << c->red << "/" << c->green << "/" << c->blue << "/" << c->alpha;
        return out.str();
    };
    std::vector<std::string> content;
    for (const auto& t : scene.displayList().texts())
        if (t.text != leftOut)
            content.push_back("text " + t.text + " " + colour(t.paint) + " at " + rect(t.frame));
    for (const auto& [fill, drawn] : scene.displayList().drawnOf<FillOp>())
        content.push_back("fill " + colour(fill->paint) + " at " + rect(drawn.bounds));
    return content;
}

// The dashboard's panes: the active one shown, the others kept at opacity 0 inside a container
// that cross-fades them when the tab changes. A pane that comes back draws, from the first frame
// of its fade, what a pane made now would: nothing of what it kept (old rows sliding or fading
// out, old colours, the old width, a meter springing from its old length).
TEST_F(SceneAnimation, aKeptPaneArrivesCurrentInItsFirstFrame)
{
    struct Model
    {
        int rows = 1;
        int meter = 1;
        design::ColorScheme scheme = design::ColorScheme::light;
        double width = 300;
    };
    const struct
    {
        const char* name;
        Model changed;
    } cases[] = {
        {"rows and meter changed with an animation", {.rows = 3, .meter = 4}},
        {"scheme", {.scheme = design::ColorScheme::dark}},
        {"width", {.width = 480}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Model model;
        std::optional<Binding<int>> meter;
        std::optional<Binding<int>> tab;
        const auto pane = component([&](Context& context) {
            auto length = context.state(model.meter);
            meter = length;
            const bool dark = context.get<ColorSchemeKey>() == design::ColorScheme::dark;
            std::vector<View> rows;
            for (int i = 0; i < model.rows; ++i)
                rows.push_back(text("row " + std::to_string(i) + " of " + std::to_string(model.rows))
                                   .id(IdKey(std::uint64_t(model.rows * 10 + i))));
            rows.push_back(color(dark ? Color{0.9, 0.5, 0.1, 1} : Color{0.1, 0.3, 0.9, 1})
                               .frame({.maxWidth = infinity, .minHeight = 10, .maxHeight = 10}));
            rows.push_back(color(Color::black())
                               .frame({.width = 20.0 * length.get(), .height = 6})
                               .animation(Animation::spring(0.5, 1), length.get()));
            return vstack({.alignment = HorizontalAlignment::leading, .spacing = 2}, std::move(rows))
                .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading});
        });
        const auto environment = [&] { return Environment().with<ColorSchemeKey>(model.scheme); };
        Scene dashboard{Scene::Options{&clock, false}};
        dashboard.setContent(component([&](Context& context) {
            tab = context.state(1);
            return zstack({text("other pane").opacity(tab->get() == 0 ? 1 : 0).zIndex(tab->get() == 0 ? 1 : 0).id(IdKey(1)),
                           pane.opacity(tab->get() == 1 ? 1 : 0).zIndex(tab->get() == 1 ? 1 : 0).id(IdKey(2))})
                .animation(Animation::easeOut(0.12), tab->get());
        }));
        dashboard.setContainerSize({model.width, 200});
        dashboard.update();
        const auto after = [&](double seconds) {
            clock.advance(seconds);
            dashboard.advance();
        };
        tab->set(0);
        dashboard.update();
        after(1);

        // Changed while the other pane shows: rows, meter and scheme by builds that pass over the
        // kept pane, the width by a frame that lays it out again without one.
        model.rows = c.changed.rows;
        if (c.changed.meter != model.meter)
            withAnimation(Animation::linear(2), [&] { meter->set(c.changed.meter); });
        if (c.changed.scheme != model.scheme) {
            model.scheme = c.changed.scheme;
            dashboard.setEnvironment(environment());
        }
        model.width = c.changed.width;
        dashboard.setContainerSize({model.width, 200});
        dashboard.update();
        after(1);

        tab->set(1);
        dashboard.update();
        after(1.0 / 60);
        const auto first = drawnContent(dashboard, "other pane");

        Scene fresh{Scene::Options{&clock, false}};
        fresh.setEnvironment(environment());
        fresh.setContent(pane);
        fresh.setContainerSize({model.width, 200});
        fresh.update();
        meter->set(c.changed.meter);
        fresh.update();
        clock.advance(5);
        fresh.advance();
        const auto expected = drawnContent(fresh, "");
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(first, expected);
    }
}

// A change made with an animation inside a kept pane waits for that pane: later changes made
// without one, outside it, show at once, the first time and every time after.
TEST_F(SceneAnimation, anAnimationMadeInsideKeptContentStaysThere)
{
    struct Marks
    {
        using Value = std::vector<Anchor>;
        static Value defaultValue() { return {}; }
        static void reduce(Value& value, Value next) { value.insert(value.end(), next.begin(), next.end()); }
    };
    std::optional<Binding<bool>> hovered;
    std::optional<Binding<double>> x;
    const auto tile = component([&](Context& context) {
        hovered = context.state(true);
        return color(Color::black()).frame({.width = 10, .height = 10}).scaleEffect(hovered->get() ? 1.1 : 1);
    });
    show(component([&](Context& context) {
        x = context.state(0.0);
        const auto marked = hstack({.spacing = 0}, {color(Color::black(0)).frame({.width = x->get(), .height = 10}),
                                                    color(Color::white())
                                                        .frame({.width = 10, .height = 10})
                                                        .anchorPreference<Marks>([](const Anchor& a) {
                                                            return std::vector<Anchor>{a};
                                                        })});
        return zstack({tile.opacity(0).id(IdKey(1)), marked.id(IdKey(2))})
            .frame({.width = 400, .height = 100, .alignment = Alignment::topLeading})
            .overlayPreferenceValue<Marks>([](const std::vector<Anchor>& marks, const GeometryProxy& proxy) {
                if (marks.empty())
                    return View();
                const QRectF mark = proxy.resolve(marks.front());
                return color(Color{1, 0, 0, 1})
                    .frame({.width = 4, .height = 4})
                    .padding(Edges::leading, mark.left())
                    .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading});
            });
    }));
    at(1);
    const auto marker = [this] {
        for (const auto& [fill, drawn] : scene.displayList().drawnOf<FillOp>())
            if (const auto* c = fill->paint.color(); c && c->red == 1 && c->green == 0)
                return drawn.bounds.left();
        return -1.0;
    };
    ASSERT_EQ(marker(), 0);
    // The pointer leaves a tile of the kept pane: its animation waits there.
    withAnimation(Animation::linear(10), [&] { hovered->set(false); });
    scene.update();
    at(2);
    for (const double to : {100.0, 200.0}) {
        x->set(to);
        scene.update();
        at(elapsed + 1.0 / 60);
        EXPECT_EQ(marker(), to);
        at(elapsed + 30);
    }
}

TEST_F(SceneAnimation, changesMadeWithAnimationMoveOverTime)
{
    std::optional<Binding<bool>> on;
    show(toggled(on));
    EXPECT_DOUBLE_EQ(opacity(), 0.2);
    withAnimation(Animation::linear(1), [&] { on->set(true); });
    scene.update();
    EXPECT_TRUE(scene.isAnimating());
    // Its first movement is shown at once, then a frame every sixtieth of a second.
    EXPECT_EQ(scene.nextFrameDelay(), 0.001);
    EXPECT_DOUBLE_EQ(opacity(), 0.2);
    EXPECT_DOUBLE_EQ(bounds().width(), 20);
    at(0.001);
    EXPECT_EQ(scene.nextFrameDelay(), 1.0 / 60);
    at(0.5);
    EXPECT_NEAR(opacity(), 0.6, 1e-9);
    EXPECT_NEAR(bounds().width(), 60, 1e-9);
    at(1.0);
    EXPECT_DOUBLE_EQ(opacity(), 1);
    EXPECT_FALSE(scene.isAnimating());
    EXPECT_FALSE(scene.nextFrameDelay());
    // Without an animation the change lands at once.
    on->set(false);
    scene.update();
    EXPECT_DOUBLE_EQ(opacity(), 0.2);
}

// A tick presents again only what moves. What sits still inside a moving view moves with it; a
// view whose own animation ended keeps its end; a view beside them stays where it is.
TEST_F(SceneAnimation, aTickMovesWhatSitsInsideAMovingViewAndKeepsTheRestWhereItIs)
{
    std::optional<Binding<bool>> on;
    show(component([&on](Context& c) {
        auto moved = c.state(false);
        on = moved;
        const auto square = [](Color ink) { return color(ink).frame({.width = 10, .height = 10}); };
        return vstack({hstack({square(Color::black())}).offset(moved.get() ? 100 : 0, 0),
                       square(Color::white()),
                       square(Color{1, 0, 0, 1})
                           .opacity(moved.get() ? 1 : 0.5)
                           .animation(Animation::linear(0.25), moved.get())});
    }));
    const QRectF inside = bounds(0), beside = bounds(1);
    withAnimation(Animation::linear(1), [&] { on->set(true); });
    scene.update();
    for (const double t : {0.001, 0.1, 0.5}) {
        at(t);
        EXPECT_NEAR(bounds(0).left() - inside.left(), 100 * t, 1e-9) << "at " << t;
        EXPECT_EQ(bounds(1), beside) << "at " << t;
    }
    EXPECT_DOUBLE_EQ(scene.displayList().drawn().at(2).opacity, 1);
    at(1.0);
    EXPECT_EQ(bounds(0), inside.translated(100, 0));
    EXPECT_DOUBLE_EQ(scene.displayList().drawn().at(2).opacity, 1);
    EXPECT_FALSE(scene.isAnimating());
}

// A tick records again only what it changed, over the items it made before; the list is the one a
// whole recording makes, when only a view's group changes (its opacity) and when its items change
// in number (a fade reaching zero).
TEST_F(SceneAnimation, aTickRecordsWhatChangedInPlaceAsAWholeRecordingWould)
{
    std::optional<Binding<int>> hovered;
    show(component([&hovered](Context& c) {
        hovered = c.state(0);
        std::vector<View> rows;
        for (int i = 0; i < 6; ++i)
            rows.push_back(hstack({text("Row " + std::to_string(i)), spacer(),
                                   color(Color::black()).frame({.width = 8, .height = 8}).opacity(i == 3 ? 0.5 : 1)})
                               .padding(4)
                               .background(color(hovered->get() == i ? Color{0, 0, 1, 0.2} : Color{0, 0, 1, 0}))
                               .opacity(i == 5 && hovered->get() == 2 ? 0 : i == 3 ? 0.4 + 0.1 * hovered->get() : 1)
                               .id(IdKey(std::uint64_t(i))));
        return vstack(std::move(rows)).animation(Animation::easeOut(0.2), hovered->get());
    }));
    const auto items = [this] {
        std::vector<std::pair<QRectF, double>> out;
        for (const auto& item : scene.displayList().drawn())
            out.emplace_back(item.bounds, item.opacity);
        return out;
    };
    for (const int row : {1, 2, 4}) {
        hovered->set(row);
        scene.update();
        for (int frame = 1; frame <= 14; ++frame) {
            at(elapsed + 1.0 / 60);
            const auto inPlace = items();
            scene.releaseDrawing();
            EXPECT_EQ(inPlace, items()) << "row " << row << ", frame " << frame;
        }
        EXPECT_FALSE(scene.isAnimating());
    }
}

TEST_F(SceneAnimation, interruptedAnimationTurnsFromWhereItIs)
{
    std::optional<Binding<bool>> on;
    show(toggled(on));
    withAnimation(Animation::linear(1), [&] { on->set(true); });
    scene.update();
    at(0.5);
    withAnimation(Animation::linear(1), [&] { on->set(false); });
    scene.update();
    EXPECT_NEAR(opacity(), 0.6, 1e-9);
    at(1.0);
    EXPECT_NEAR(opacity(), 0.4, 1e-9);
}

TEST_F(SceneAnimation, valueAnimationAppliesOnlyWhenItsValueChanges)
{
    double fraction = 0.2;
    int unrelated = 0;
    auto build = [&] {
        return vstack({color(Color::black())
                           .frame({.width = 100 * fraction, .height = 5})
                           .animation(Animation::linear(1), fraction),
                       text(std::to_string(unrelated))});
    };
    show(build());
    fraction = 0.6;
    show(build());
    at(0.5);
    EXPECT_NEAR(bounds(0).width(), 40, 1e-9);
    at(1.0);
    unrelated = 1;
    fraction = 0.6;
    show(build());
    EXPECT_FALSE(scene.isAnimating());
}

TEST_F(SceneAnimation, insertedAndRemovedViewsRunTheirTransitions)
{
    std::optional<Binding<bool>> open;
    show(component([&open](Context& c) {
        auto isOpen = c.state(false);
        open = isOpen;
        return vstack({.spacing = 0},
                      {color(Color::white()).frame({.width = 10, .height = 10}),
                       when(isOpen.get(), color(Color::black())
                                              .frame({.width = 10, .height = 10})
                                              .transition(Transition::opacity().combined(Transition::offset(0, -8))))});
    }));
    withAnimation(Animation::linear(1), [&] { open->set(true); });
    scene.update();
    at(0.25);
    auto drawn = scene.displayList().drawn();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_NEAR(drawn[1].opacity, 0.25, 1e-9);
    EXPECT_NEAR(drawn[1].bounds.top(), 10 - 8 * 0.75, 1e-9);
    at(1);
    EXPECT_EQ(scene.displayList().drawn()[1].opacity, 1);

    withAnimation(Animation::linear(1), [&] { open->set(false); });
    scene.update();
    at(1.5);
    drawn = scene.displayList().drawn();
    ASSERT_EQ(drawn.size(), 2u); // still leaving
    EXPECT_NEAR(drawn[0].opacity, 0.5, 1e-9);
    at(2.0);
    EXPECT_EQ(scene.displayList().drawn().size(), 1u);
}

TEST_F(SceneAnimation, instantScenesSkipAnimation)
{
    Scene instant(Scene::Options{&clock, true});
    std::optional<Binding<bool>> on;
    instant.setContent(toggled(on));
    instant.update();
    withAnimation(Animation::linear(1), [&] { on->set(true); });
    instant.update();
    EXPECT_EQ(instant.displayList().drawn()[0].opacity, 1);
    EXPECT_FALSE(instant.isAnimating());
}

TEST_F(SceneAnimation, anAnimationThatEndsBetweenFramesIsShownAtItsEnd)
{
    std::optional<Binding<bool>> on;
    show(toggled(on));
    withAnimation(Animation::linear(1), [&] { on->set(true); });
    scene.update();
    at(0.99);
    EXPECT_LT(opacity(), 1);
    // The machine was busy: the next frame comes after the animation's end.
    clock.advance(0.5);
    elapsed = 1.49;
    EXPECT_FALSE(scene.isAnimating());
    EXPECT_EQ(scene.nextFrameDelay(), 1.0 / 60);
    at(1.5);
    EXPECT_DOUBLE_EQ(opacity(), 1);
    EXPECT_DOUBLE_EQ(bounds().width(), 100);
    EXPECT_FALSE(scene.nextFrameDelay());
}

TEST_F(SceneAnimation, entranceOnAppearWithDelayedSpring)
{
    show(component([](Context& c) {
        auto shown = c.state(false);
        return color(Color::black())
            .frame({.width = 10, .height = 10})
            .opacity(shown.get() ? 1 : 0)
            .offset(0, shown.get() ? 0 : 10)
            .onAppear([shown] { withAnimation(Animation::spring(0.42, 1).delay(0.2), [&] { shown.set(true); }); });
    }));
    scene.update(); // the appear action's change
    at(0.1);
    EXPECT_EQ(opacity(), -1); // still wholly transparent: nothing is drawn
    at(0.3);
    EXPECT_GT(opacity(), 0);
    EXPECT_LT(bounds().top(), 10);
    at(2);
    EXPECT_EQ(opacity(), 1);
    EXPECT_EQ(bounds().top(), 0);
}

TEST_F(SceneAnimation, timelineRebuildsOnItsScheduleWithTheDate)
{
    std::vector<double> dates;
    show(timelineView({.minimumInterval = 0.5}, [&](platform::Date date) {
        dates.push_back(date.sinceReference);
        return text("tick");
    }));
    EXPECT_EQ(scene.nextFrameDelay(), 0.5);
    at(0.2);
    EXPECT_EQ(dates.size(), 1u);
    at(0.5);
    EXPECT_EQ(dates.size(), 2u);
    EXPECT_DOUBLE_EQ(dates[1] - dates[0], 0.5);
    show(timelineView({.minimumInterval = 0.5, .paused = true}, [](platform::Date) { return text("still"); }));
    EXPECT_FALSE(scene.nextFrameDelay());
}

TEST_F(SceneAnimation, aTimelineThatDoesNotShowStopsAndResumesAtTheDateItIsShownAt)
{
    const struct
    {
        const char* name;
        View (*conceal)(View);
    } cases[] = {
        {"transparent", [](View v) { return v.opacity(0); }},
        {"hidden", [](View v) { return v.hidden(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Binding<bool>> shown;
        std::vector<double> dates;
        const double start = clock.now().sinceReference;
        show(component([&](Context& context) {
            auto on = context.state(true);
            shown = on;
            View ticking = timelineView({.minimumInterval = 0.5}, [&](platform::Date date) {
                dates.push_back(date.sinceReference - start);
                return text("tick");
            });
            return vstack({}, {on.get() ? ticking : c.conceal(ticking), text("still")});
        }));
        EXPECT_EQ(scene.nextFrameDelay(), 0.5);

        shown->set(false);
        scene.update();
        EXPECT_FALSE(scene.nextFrameDelay()); // nothing to wake up for
        const auto built = dates.size();
        at(elapsed + 3);
        EXPECT_EQ(dates.size(), built);

        shown->set(true);
        scene.update();
        ASSERT_GT(dates.size(), built);
        EXPECT_DOUBLE_EQ(dates.back(), 3); // built for now, not where it stopped
        EXPECT_EQ(scene.nextFrameDelay(), 0.5);
        at(elapsed + 0.5);
        EXPECT_DOUBLE_EQ(dates.back(), 3.5);
    }
}

TEST_F(SceneAnimation, aTimelineTickRedrawsOnlyItsOwnContent)
{
    int otherBuilds = 0;
    const double start = clock.now().sinceReference;
    show(vstack({.spacing = 0},
                {
                    component([&](Context&) {
                        ++otherBuilds;
                        return text("Around").frame({.width = 200, .height = 40});
                    }),
                    timelineView({.minimumInterval = 0.25},
                                 [start](platform::Date date) {
                                     // Moves sideways with time, at the same size.
                                     const double x = date.sinceReference - start;
                                     return color(Color::black())
                                         .frame({.width = 10, .height = 10})
                                         .offset(x * 4, 0)
                                         .frame({.width = 100, .height = 10, .alignment = Alignment::leading});
                                 }),
                    color(Color::white()).frame({.width = 200, .height = 40}),
                }));
    const auto square = [&] {
        for (const auto& d : scene.displayList().drawn())
            if (std::get_if<FillOp>(d.item) && d.bounds.height() < 20)
                return d.bounds;
        return QRectF();
    };
    const QRectF before = square();
    const int builds = otherBuilds;
    const auto items = scene.displayList().items.size();
    (void)scene.takeFrameDamage();

    at(0.25);
    const auto damage = scene.takeFrameDamage();
    ASSERT_TRUE(damage); // the scene knows what changed without comparing the whole list
    const QRectF after = square();
    EXPECT_DOUBLE_EQ(after.left() - before.left(), 1);
    QRectF damaged;
    for (const auto& rect : *damage)
        damaged |= rect;
    EXPECT_TRUE(damaged.contains(before.united(after)));
    EXPECT_LE(damaged.height(), 14); // the square's row only, not the text above or the fill below
    EXPECT_EQ(otherBuilds, builds);
    EXPECT_EQ(scene.displayList().items.size(), items);
}

TEST_F(SceneAnimation, aMovingTextsTickDamagesItsGlyphsAloneNotTheTextBesideIt)
{
    const double start = clock.now().sinceReference;
    const design::FontDescription font{.size = 30, .weight = design::FontWeight::bold};
    show(hstack({.spacing = 0},
                {
                    text("Paid for themselves ").font(font),
                    timelineView({.minimumInterval = 0.25},
                                 [start, font](platform::Date date) {
                                     const double p = date.sinceReference - start;
                                     return text("4.2\u00D7").font(font).foreground(Gradient::evenly(
                                         {Color::black(), Color::white()}, UnitPoint{p, 0}, UnitPoint{p + 1, 1}));
                                 }),
                }));
    const auto extentOf = [&](const std::string& content) {
        const auto* op = scene.displayList().text(content)->op;
        return inkExtent(DisplayItem(*op));
    };
    const QRectF lead = extentOf("Paid for themselves ");
    (void)scene.takeFrameDamage();

    at(0.25);
    const auto damage = scene.takeFrameDamage();
    ASSERT_TRUE(damage);
    ASSERT_FALSE(damage->empty());
    const QRectF moving = extentOf("4.2\u00D7");
    for (const auto& rect : *damage) {
        EXPECT_TRUE(moving.contains(rect));
        EXPECT_FALSE(rect.intersects(lead));
    }
}

TEST_F(SceneAnimation, aTimelineWaitsUntilItsContentWouldLookDifferentAndBuildsForThatDate)
{
    std::vector<double> dates;
    std::vector<QSizeF> sizes;
    const double start = clock.now().sinceReference;
    const auto content = [&](platform::Date date) {
        dates.push_back(date.sinceReference - start);
        return color(Color::black()).frame({.width = 50, .height = 20});
    };
    show(timelineView({.minimumInterval = 0.1,
                       .nextChange =
                           [&](double built, QSizeF size) {
                               sizes.push_back(size);
                               return built + 0.4;
                           }},
                      content));
    EXPECT_DOUBLE_EQ(*scene.nextFrameDelay(), 0.4);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back(), QSizeF(50, 20)); // asked for the content's size
    // Asked once for a build, however many frames ask when it is due.
    const auto asked = sizes.size();
    at(0.1);
    at(0.2);
    EXPECT_DOUBLE_EQ(*scene.nextFrameDelay(), 0.2);
    EXPECT_EQ(sizes.size(), asked);
    EXPECT_EQ(dates.size(), 1u);
    at(0.4);
    ASSERT_EQ(dates.size(), 2u);
    EXPECT_NEAR(dates.back(), 0.4, 1e-6);
    EXPECT_DOUBLE_EQ(*scene.nextFrameDelay(), 0.4);

    // Never sooner than the minimum interval.
    show(timelineView({.minimumInterval = 0.5, .nextChange = [](double built, QSizeF) { return built + 0.01; }},
                      content));
    EXPECT_DOUBLE_EQ(*scene.nextFrameDelay(), 0.5);
}

// A figure whose value lives in view state, with the numeric-text content transition.
View figure(std::optional<Binding<int>>& handle, ContentTransition transition)
{
    return component([&handle, transition](Context& c) {
        auto value = c.state(42);
        handle = value;
        return text(std::to_string(value.get()) + "% left").monospacedDigit().contentTransition(transition);
    });
}

TEST_F(SceneAnimation, numericTextRollsTheDigitsThatChange)
{
    for (const auto transition : {ContentTransition::numericText, ContentTransition::numericTextCountDown}) {
        SCOPED_TRACE(int(transition));
        Scene rolling{Scene::Options{&clock, false}};
        std::optional<Binding<int>> value;
        rolling.setContent(figure(value, transition));
        rolling.update();
        ASSERT_EQ(rolling.displayList().texts().size(), 1u);
        const QRectF frame = rolling.displayList().texts().front().frame;

        withAnimation(Animation::linear(1), [&] { value->set(47); });
        rolling.update();
        clock.advance(0.25);
        rolling.advance();
        // The old and the new text are drawn three times: the unchanged "4" on the left, the
        // unchanged "% left" on the right, and the changing digit in both its forms.
        const auto texts = rolling.displayList().texts();
        ASSERT_EQ(texts.size(), 4u);
        EXPECT_EQ(texts[0].text, "47% left");
        EXPECT_EQ(texts[0].opacity, 1);
        EXPECT_EQ(texts[1].text, "47% left");
        EXPECT_EQ(texts[2].text, "42% left");
        EXPECT_NEAR(texts[2].opacity, 0.75, 1e-9);
        EXPECT_EQ(texts[3].text, "47% left");
        EXPECT_NEAR(texts[3].opacity, 0.25, 1e-9);
        const double down = transition == ContentTransition::numericText ? 1 : -1;
        const auto moving = rolling.displayList().drawnOf<TextOp>();
        EXPECT_LT(moving[2].second.bounds.top() * down, frame.top() * down); // leaving
        EXPECT_GT(moving[3].second.bounds.top() * down, frame.top() * down); // arriving
        // Only the changed digit's span is clipped for the moving copies.
        const auto& groups = moving[3].second.groups;
        ASSERT_GE(groups.size(), 2u);
        const GroupOp* clip = groups[groups.size() - 2];
        ASSERT_TRUE(clip->clipShape);
        EXPECT_GT(clip->clipRect.left(), frame.left());
        EXPECT_LT(clip->clipRect.right(), frame.center().x());

        clock.advance(0.75);
        rolling.advance();
        ASSERT_EQ(rolling.displayList().texts().size(), 1u);
        EXPECT_EQ(rolling.displayList().texts().front().text, "47% left");
        EXPECT_EQ(rolling.displayList().texts().front().frame, frame);

        // Without an animation the new figure lands at once.
        value->set(9);
        rolling.update();
        ASSERT_EQ(rolling.displayList().texts().size(), 1u);
        EXPECT_EQ(rolling.displayList().texts().front().text, "9% left");
    }
}

// A view may render other views into a list of its own while the tree is built (a preview image);
// that second scene's nodes must leave the first scene's leaving views where they are.
TEST_F(SceneAnimation, aSceneRenderedDuringABuildLeavesTheBuildingScenesLeavingViewsAlone)
{
    bool renderInside = false;
    std::function<View(bool)> rows = [&](bool showB) {
        return vstack({.spacing = 0},
                      {text("A"), when(showB, text("B").transition(Transition::opacity())),
                       component([&](Context&) {
                           // The same rows, in a reader whose content is built while it is laid out.
                           if (std::exchange(renderInside, false)) {
                               renderToDisplayList(geometryReader([&](const GeometryProxy&) { return rows(false); }));
                               renderInside = true;
                           }
                           return text("C");
                       })})
            .animation(Animation::linear(1), showB);
    };
    const auto content = [&](bool showB) {
        return timelineView({.paused = true}, [&rows, showB](platform::Date) { return rows(showB); });
    };
    const auto shows = [&](const std::string& s) { return scene.displayList().text(s).has_value(); };
    show(content(true));
    show(content(false));
    at(0.25);
    ASSERT_TRUE(shows("B")); // leaving

    renderInside = true;
    show(content(false));
    at(0.5);
    EXPECT_TRUE(shows("B"));
    at(1.5);
    EXPECT_FALSE(shows("B"));
}

} // namespace
} // namespace tarnwick::ui

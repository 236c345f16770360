#include "TestApplication.h"
#include "ui/ButtonStyle.h"
#include "ui/Scene.h"
#include "ui/Views.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarnwick::ui {
namespace {

using design::Color;

View box(double w, double h)
{
    return color(Color::black()).frame({.width = w, .height = h});
}

// A button that counts its own taps in view state and shows the count.
View counter(const std::string& key)
{
    return component([key](Context& context) {
               auto count = context.state(0);
               return button([count] { count.set(count.get() + 1); },
                             text(key + " " + std::to_string(count.get())).frame({.width = 60, .height = 20}));
           })
        .id(IdKey(key));
}

class SceneEvents : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { testApplication(); }

    void show(const View& view)
    {
        scene.setContent(view);
        scene.setProposal(ProposedSize::unspecified());
        scene.update();
    }
    void click(QPointF at)
    {
        scene.pointerPressed(at);
        scene.pointerReleased(at);
        scene.update();
    }
    std::vector<std::string> texts()
    {
        std::vector<std::string> result;
        for (const auto& t : scene.displayList().texts())
            result.push_back(t.text);
        return result;
    }

    Scene scene{Scene::Options{nullptr, true}};
};

TEST_F(SceneEvents, stateSurvivesRebuildsByIdentity)
{
    bool first = true;
    auto build = [&] {
        return vstack({.spacing = 0}, {when(first, text("banner").frame({.height = 20})), counter("a"), counter("b")});
    };
    show(build());
    click({30, 30}); // a
    click({30, 50}); // b
    click({30, 50}); // b
    EXPECT_EQ(texts(), (std::vector<std::string>{"banner", "a 1", "b 2"}));

    // The banner's slot empties; a and b keep their counts although they move up.
    first = false;
    show(build());
    EXPECT_EQ(texts(), (std::vector<std::string>{"a 1", "b 2"}));

    // A view that leaves the tree loses its state.
    show(vstack({counter("a")}));
    show(build());
    EXPECT_EQ(texts(), (std::vector<std::string>{"a 1", "b 0"}));
}

TEST_F(SceneEvents, hoverEntersAndLeavesNestedViews)
{
    std::vector<std::string> events;
    auto tracked = [&](const std::string& name) {
        return [&events, name](bool inside) { events.push_back(name + (inside ? "+" : "-")); };
    };
    show(hstack({.spacing = 0}, {box(20, 20).onHover(tracked("left")), box(20, 20).onHover(tracked("right"))})
             .onHover(tracked("row")));
    scene.pointerMoved({5, 5});
    scene.pointerMoved({6, 6});
    scene.pointerMoved({25, 5});
    scene.pointerExited();
    EXPECT_EQ(events, (std::vector<std::string>{"left+", "row+", "left-", "right+", "right-", "row-"}));
}

TEST_F(SceneEvents, buttonFiresOnReleaseInsideAndShowsItsPressedState)
{
    struct Recording : ButtonStyle
    {
        View makeBody(const ButtonStyleConfiguration& c) const override
        {
            return c.label.opacity(c.isPressed ? 0.5 : 1);
        }
    };
    int taps = 0;
    show(button([&] { ++taps; }, box(40, 20)).buttonStyle(std::make_shared<Recording>()));
    scene.pointerPressed({10, 10});
    scene.update();
    EXPECT_EQ(scene.displayList().drawn()[0].opacity, 0.5);
    // Dragged off, it lets go of its pressed look; released outside, nothing happens.
    scene.pointerMoved({100, 10});
    scene.update();
    EXPECT_EQ(scene.displayList().drawn()[0].opacity, 1);
    scene.pointerReleased({100, 10});
    EXPECT_EQ(taps, 0);
    click({10, 10});
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(scene.displayList().drawn()[0].opacity, 1);
}

TEST_F(SceneEvents, disabledControlsIgnoreInputButStillHover)
{
    int taps = 0;
    bool hovered = false;
    show(button([&] { ++taps; }, box(40, 20)).onHover([&](bool h) { hovered = h; }).disabled());
    click({10, 10});
    scene.pointerMoved({10, 10});
    EXPECT_EQ(taps, 0);
    EXPECT_TRUE(hovered);
}

TEST_F(SceneEvents, contentShapeAndHitTestingDecideWhoIsHit)
{
    int below = 0, clear = 0;
    show(zstack({box(40, 40).onTapGesture([&] { ++below; }),
                 color(Paint::clear()).frame({.width = 40, .height = 40}).onTapGesture([&] { ++clear; })}));
    click({20, 20});
    EXPECT_EQ(below, 1); // clear colour takes no input
    show(zstack(
        {box(40, 40).onTapGesture([&] { ++below; }),
         color(Paint::clear()).frame({.width = 40, .height = 40}).contentShape(Shape::rectangle()).onTapGesture([&] {
             ++clear;
         })}));
    click({20, 20});
    EXPECT_EQ(clear, 1);
    show(zstack({box(40, 40).onTapGesture([&] { ++below; }),
                 box(40, 40).allowsHitTesting(false).onTapGesture([&] { ++clear; })}));
    click({20, 20});
    EXPECT_EQ(below, 2);
    EXPECT_EQ(clear, 1);
    // The circle's corner is outside its shape.
    show(zstack(
        {box(40, 40).onTapGesture([&] { ++below; }),
         Shape::circle().fill(Color::white()).frame({.width = 40, .height = 40}).onTapGesture([&] { ++clear; })}));
    click({2, 2});
    EXPECT_EQ(below, 3);
}

TEST_F(SceneEvents, laterAndRaisedSiblingsAreHitFirst)
{
    std::string hit;
    show(zstack({box(40, 40).zIndex(1).onTapGesture([&] { hit = "raised"; }),
                 box(40, 40).onTapGesture([&] { hit = "later"; })}));
    click({20, 20});
    EXPECT_EQ(hit, "raised");
}

TEST_F(SceneEvents, doubleTapNeedsTwoClicks)
{
    int taps = 0;
    show(box(40, 40).onTapGesture([&] { ++taps; }, 2));
    click({5, 5});
    EXPECT_EQ(taps, 0);
    scene.pointerPressed({5, 5}, 2);
    scene.pointerReleased({5, 5});
    EXPECT_EQ(taps, 1);
}

TEST_F(SceneEvents, dragReportsTranslationAfterItsMinimumDistance)
{
    std::vector<QPointF> changes;
    std::optional<DragValue> ended;
    View::DragGesture drag;
    drag.minimumDistance = 5;
    drag.onChanged = [&](const DragValue& v) { changes.push_back(v.translation); };
    drag.onEnded = [&](const DragValue& v) { ended = v; };
    show(box(100, 20).padding(10).gesture(drag));
    scene.pointerPressed({20, 15});
    scene.pointerMoved({23, 15});
    scene.pointerMoved({30, 15});
    scene.pointerReleased({40, 17});
    EXPECT_EQ(changes, (std::vector<QPointF>{{10, 0}}));
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->translation, QPointF(20, 2));
    EXPECT_EQ(ended->startLocation, QPointF(20, 15));
}

struct MaxHeight
{
    using Value = double;
    static Value defaultValue() { return 0; }
    static void reduce(Value& value, Value next) { value = std::max(value, next); }
};

struct Marks
{
    using Value = std::vector<Anchor>;
    static Value defaultValue() { return {}; }
    static void reduce(Value& value, Value next) { value.insert(value.end(), next.begin(), next.end()); }
};

TEST_F(SceneEvents, preferencesReduceUpwardAndReportChanges)
{
    std::vector<double> reported;
    double height = 30;
    auto build = [&] {
        return vstack({box(10, 10).preference<MaxHeight>(height), box(10, 10).preference<MaxHeight>(12)})
            .onPreferenceChange<MaxHeight>([&](const double& v) { reported.push_back(v); });
    };
    show(build());
    show(build());
    height = 5;
    show(build());
    EXPECT_EQ(reported, (std::vector<double>{30, 12}));
}

TEST_F(SceneEvents, anchorsResolveInTheAncestorsSpace)
{
    std::vector<QRectF> seen;
    show(vstack({.spacing = 0},
                {box(50, 30),
                 hstack({.spacing = 0}, {box(20, 10), box(15, 10).anchorPreference<Marks>(
                                                          [](const Anchor& a) { return std::vector<Anchor>{a}; })})})
             .padding(7)
             .overlayPreferenceValue<Marks>([&](const std::vector<Anchor>& marks, const GeometryProxy& proxy) {
                 for (const auto& m : marks)
                     seen.push_back(proxy.resolve(m));
                 return View();
             }));
    ASSERT_EQ(seen.size(), 1u);
    // The marked box sits 20 points in and 30 down inside the 7-point padding of the padded stack.
    EXPECT_EQ(seen[0], QRectF(7 + 7.5 + 20, 7 + 30, 15, 10));
}

// Kept content (a view at opacity 0) writes nothing that shows: an overlay it asked for (a tooltip
// over a tile) goes with it and comes back when it shows again.
TEST_F(SceneEvents, aHiddenViewsPreferencesAreNotCollected)
{
    std::size_t marks = 0;
    auto build = [&](bool shown) {
        return zstack({box(40, 40),
                       box(15, 10)
                           .anchorPreference<Marks>([](const Anchor& a) { return std::vector<Anchor>{a}; })
                           .opacity(shown ? 1 : 0)})
            .overlayPreferenceValue<Marks>([&](const std::vector<Anchor>& found, const GeometryProxy&) {
                marks = found.size();
                return View();
            });
    };
    show(build(true));
    EXPECT_EQ(marks, 1u);
    show(build(false));
    EXPECT_EQ(marks, 0u);
    show(build(true));
    EXPECT_EQ(marks, 1u);
}

// Measuring content (`hidden`) is current, so what it writes counts; kept content writes nothing.
// Either way, the order of a view's modifiers does not change the answer.
TEST_F(SceneEvents, aPreferenceCountsTheSameWhateverTheOrderOfTheModifiers)
{
    const auto mark = [](const View& view) {
        return view.anchorPreference<Marks>([](const Anchor& a) { return std::vector<Anchor>{a}; });
    };
    const struct
    {
        const char* name;
        View view;
        std::size_t marks;
    } cases[] = {
        {"marked, then hidden", mark(box(15, 10)).hidden(), 1},
        {"hidden, then marked", mark(box(15, 10).hidden()), 1},
        {"marked, then faded out", mark(box(15, 10)).opacity(0), 0},
        {"faded out, then marked", mark(box(15, 10).opacity(0)), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<std::size_t> marks;
        const auto build = [&] {
            return zstack({box(40, 40), c.view})
                .overlayPreferenceValue<Marks>([&](const std::vector<Anchor>& found, const GeometryProxy&) {
                    marks = found.size();
                    return View();
                });
        };
        show(build());
        show(build()); // built around the faded view again: it keeps its content now
        EXPECT_EQ(marks, c.marks);
    }
}

TEST_F(SceneEvents, appearAndDisappearRunOncePerStay)
{
    std::vector<std::string> events;
    auto build = [&](bool shown) {
        return vstack({when(shown, box(5, 5).onAppear([&] { events.push_back("appear"); }).onDisappear([&] {
                           events.push_back("disappear");
                       })),
                       box(5, 5)});
    };
    show(build(true));
    show(build(true));
    show(build(false));
    show(build(true));
    EXPECT_EQ(events, (std::vector<std::string>{"appear", "disappear", "appear"}));
}

TEST_F(SceneEvents, scrollViewMovesItsContentWithinBounds)
{
    scene.setContent(
        scrollView(vstack({.spacing = 0}, {box(50, 100).id("top"), box(50, 100)}), {.showsIndicators = false}));
    scene.setContainerSize({50, 80});
    scene.update();
    EXPECT_EQ(scene.frameOf("top")->top(), 0);
    EXPECT_TRUE(scene.scroll({10, 10}, {0, -30}));
    EXPECT_EQ(scene.frameOf("top")->top(), -30);
    EXPECT_TRUE(scene.scroll({10, 10}, {0, -500}));
    EXPECT_EQ(scene.frameOf("top")->top(), -120);
    EXPECT_FALSE(scene.scroll({10, 10}, {0, -5}));
    // The offset survives a rebuild.
    scene.setContent(
        scrollView(vstack({.spacing = 0}, {box(50, 100).id("top"), box(50, 100)}), {.showsIndicators = false}));
    scene.update();
    EXPECT_EQ(scene.frameOf("top")->top(), -120);
}

TEST_F(SceneEvents, tooltipIsTheInnermostHelp)
{
    show(hstack({box(10, 10).help("inner").id("inner-box"), box(10, 10)}).help("outer"));
    EXPECT_EQ(scene.tooltipAt({5, 5}), "inner");
    EXPECT_EQ(scene.tooltipAt({25, 5}), "outer");
    EXPECT_FALSE(scene.tooltipAt({100, 100}));
    // With the frame of the view that carries it, which the host opens the tip below.
    EXPECT_EQ(scene.helpAt({5, 5})->frame, *scene.frameOf("inner-box"));
    EXPECT_EQ(scene.helpAt({25, 5})->frame.width(), scene.size().width());
}

TEST_F(SceneEvents, stateWritesAskTheHostForOneUpdate)
{
    int requests = 0;
    Binding<int>* kept = nullptr;
    std::optional<Binding<int>> binding;
    show(component([&](Context& c) {
        binding = c.state(1);
        return text(std::to_string(binding->get()));
    }));
    kept = &*binding;
    scene.onChange = [&] { ++requests; };
    kept->set(2);
    kept->set(2); // unchanged: no request
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(scene.needsUpdate());
    scene.update();
    EXPECT_EQ(texts(), (std::vector<std::string>{"2"}));
}

} // namespace
} // namespace tarnwick::ui

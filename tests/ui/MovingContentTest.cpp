// Content that moves under a resting pointer without a pointer event of its own (a scroll, a new
// container size): overlays anchored to it and the hover follow it at once.
#include "TestApplication.h"
#include "fakes/FakeClock.h"
#include "ui/Scene.h"
#include "ui/Transaction.h"
#include "ui/Views.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace tarnwick::ui {
namespace {

using design::Color;

struct Marks
{
    using Value = std::vector<Anchor>;
    static Value defaultValue() { return {}; }
    static void reduce(Value& value, Value next) { value.insert(value.end(), next.begin(), next.end()); }
};

// Twenty 20-point rows; row 8 (160 points down) is marked, moved by `shift` when drawn.
View markedRows(double shift)
{
    std::vector<View> children;
    for (int i = 0; i < 20; ++i) {
        View row = color(Color::black()).frame({.width = 50, .height = 20});
        if (i == 8)
            row = row.anchorPreference<Marks>([](const Anchor& a) { return Marks::Value{a}; }).offset(0, shift);
        children.push_back(row);
    }
    return vstack({.spacing = 0}, std::move(children));
}

// A layer that draws "tip" at the top-leading corner of every mark.
View withTips(const View& content)
{
    return content.overlayPreferenceValue<Marks>([](const Marks::Value& marks, const GeometryProxy& proxy) {
        std::vector<View> tips;
        for (const auto& mark : marks) {
            const QRectF at = proxy.resolve(mark);
            tips.push_back(text("tip")
                               .fixedSize()
                               .padding(EdgeInsets{.top = at.top(), .leading = at.left()})
                               .frame({.width = proxy.size.width(),
                                       .height = proxy.size.height(),
                                       .alignment = Alignment::topLeading}));
        }
        return zstack(std::move(tips));
    });
}

class MovingContent : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { testApplication(); }

    std::optional<QPointF> tip()
    {
        for (const auto& t : scene.displayList().texts())
            if (t.text == "tip")
                return t.frame.topLeft();
        return std::nullopt;
    }

    testing::FakeClock clock;
    Scene scene{Scene::Options{&clock}};
};

// The tip sits on its mark as drawn, whether the layer is above the scroll view or inside its
// content, and with an offset effect between: where the mark is after a scroll of 120 points, and
// after another one; at once, though the last build animated.
TEST_F(MovingContent, anOverlayFollowsItsAnchorThroughScrolls)
{
    const struct
    {
        const char* name;
        View view;
        double shift;
    } cases[] = {
        {"layer above the scroll view", withTips(scrollView(markedRows(0), {.showsIndicators = false})), 0},
        {"layer inside the content", scrollView(withTips(markedRows(0)), {.showsIndicators = false}), 0},
        {"offset mark", withTips(scrollView(markedRows(15), {.showsIndicators = false})), 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scene.setContent(c.view);
        scene.setContainerSize({50, 200});
        scene.update();
        clock.advance(5);
        scene.advance();
        ASSERT_EQ(tip(), QPointF(0, 160 + c.shift));

        // Every tip is built again under an animation.
        withAnimation(Animation::linear(1), [&] { scene.invalidate(); });
        scene.update();
        const QPointF pointer(25, 100);
        scene.scroll(pointer, {0, -120});
        scene.update();
        EXPECT_EQ(tip(), QPointF(0, 160 + c.shift - 120));
        scene.scroll(pointer, {0, -30});
        scene.update();
        EXPECT_EQ(tip(), QPointF(0, 160 + c.shift - 150));
        clock.advance(5);
        scene.advance();
        EXPECT_EQ(tip(), QPointF(0, 160 + c.shift - 150));
        scene.scroll(pointer, {0, 150});
        scene.update();
    }
}

// Four tiles share a row; the hovered one grows under a spring, as the provider tiles do. When the
// row is laid out again at another width, the tile now under the resting pointer is hovered at once.
TEST_F(MovingContent, aRelayoutUnderARestingPointerMovesTheHover)
{
    std::set<int> hovered;
    std::vector<View> tiles;
    for (int i = 0; i < 4; ++i)
        tiles.push_back(component([i, &hovered](Context& context) {
                            const auto hovering = context.state(false);
                            return color(Color::black())
                                .frame({.maxWidth = infinity, .minHeight = 40, .maxHeight = 40})
                                .scaleEffect(hovering.get() ? 1.05 : 1)
                                .onHover([i, hovering, &hovered](bool inside) {
                                    if (inside)
                                        hovered.insert(i);
                                    else
                                        hovered.erase(i);
                                    withAnimation(Animation::spring(0.26, 0.75), [&] { hovering.set(inside); });
                                });
                        }).id(IdKey(i)));
    scene.setContent(hstack({.spacing = 0}, std::move(tiles)));
    scene.setContainerSize({400, 40});
    scene.update();
    const QPointF pointer(150, 20);
    scene.pointerMoved(pointer);
    scene.update();
    ASSERT_EQ(hovered, std::set<int>{1});

    const struct
    {
        double width;
        int tile;
    } cases[] = {{800, 0}, {200, 3}, {400, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        scene.setContainerSize({c.width, 40});
        scene.update();
        EXPECT_EQ(hovered, std::set<int>{c.tile});
        const double width = c.width / 4;
        EXPECT_EQ(scene.frameOf(IdKey(c.tile)), QRectF(width * c.tile, 0, width, 40)) << "laid out where it is hit";
        clock.advance(0.05); // the new hover's spring is under way
        scene.advance();
    }
}

// A pane fades out over another one under a resting pointer (Escape from a pane): once the fade
// has ended, the pane below holds the hover, without a pointer event.
TEST_F(MovingContent, aFadeThatEndsUnderARestingPointerHandsTheHoverOn)
{
    std::set<std::string> hovered;
    const auto pane = [&](const std::string& name) {
        return color(Color::black()).frame({.width = 100, .height = 100}).onHover([&hovered, name](bool inside) {
            if (inside)
                hovered.insert(name);
            else
                hovered.erase(name);
        });
    };
    bool front = true;
    scene.setContent(component([&](Context&) { return zstack({pane("back"), pane("front").opacity(front ? 1 : 0)}); }));
    scene.setContainerSize({100, 100});
    scene.update();
    scene.pointerMoved({50, 50});
    ASSERT_EQ(hovered, std::set<std::string>{"front"});

    withAnimation(Animation::linear(0.2), [&] {
        front = false;
        scene.invalidate();
    });
    scene.update();
    clock.advance(0.1);
    scene.advance();
    EXPECT_EQ(hovered, std::set<std::string>{"front"}) << "half faded, it is still there";
    clock.advance(0.2);
    scene.advance();
    EXPECT_EQ(hovered, std::set<std::string>{"back"});
}

} // namespace
} // namespace tarnwick::ui

#include "design/kit/SednikTooltipModifier.h"

#include "KitScene.h"

#include <cmath>

namespace tarnwick::design {
namespace {

using Edge = SednikTooltipModifier::Edge;

class SednikTooltips : public KitScene
{
protected:
    // A 100 × 30 view at (200, 200) in a 600 × 500 root with a tooltip; taps behind are counted.
    void showRoot(Edge edge = Edge::top, double delay = 0.35)
    {
        const auto view = ui::color(Color{0.2, 0.4, 0.6, 1}).frame({.width = 100, .height = 30}).id("view");
        show(ui::zstack({.alignment = ui::Alignment::topLeading},
                        {ui::color(Color{0.5, 0.5, 0.5, 0.5}).onTapGesture([this] { ++tapsBehind; }),
                         sednikTooltip(view, "Copies the text", {.edge = edge, .delay = delay})
                             .padding({.top = 200, .leading = 200})})
                 .frame({.width = 600, .height = 500}));
    }
    // The bubble's fill and the arrow's.
    std::optional<std::pair<const ui::FillOp*, ui::DrawnItem>> shape(double radius)
    {
        for (const auto& f : fills())
            if (f.first->paint.color() && *f.first->paint.color() == palette().foreground &&
                f.first->shape == ui::Shape::roundedRectangle(radius))
                return f;
        return std::nullopt;
    }
    std::optional<QRectF> bubble()
    {
        const auto b = shape(7);
        return b ? std::optional<QRectF>(b->second.bounds) : std::nullopt;
    }
    void pointer(QPointF point)
    {
        scene.pointerMoved(point);
        settle();
    }
    QPointF onView() { return scene.frameOf("view")->center(); }

    int tapsBehind = 0;
};

TEST_F(SednikTooltips, showsAfterItsDelayAndHidesOnLeaving)
{
    showRoot();
    pointer(onView());
    at(0.34);
    EXPECT_FALSE(bubble());
    at(0.35);
    ASSERT_TRUE(bubble());
    at(0.35 + 0.06); // half-way through the 0.12-second ease-out
    const double showing = scene.displayList().text("Copies the text")->opacity;
    EXPECT_GT(showing, 0.5);
    EXPECT_LT(showing, 1);
    at(0.47);
    EXPECT_EQ(scene.displayList().text("Copies the text")->opacity, 1);

    pointer({10, 10});
    at(0.52); // half-way through the 0.1-second hide
    EXPECT_TRUE(bubble());
    at(0.58);
    EXPECT_FALSE(bubble());

    showRoot(Edge::top, 1.5);
    pointer(onView());
    at(0.58 + 1.49);
    EXPECT_FALSE(bubble());
    at(0.58 + 1.5);
    EXPECT_TRUE(bubble());
}

TEST_F(SednikTooltips, reenteringWithinTheDelayShowsItWhenTheFirstCheckRuns)
{
    showRoot();
    pointer(onView());
    at(0.2);
    pointer({10, 10});
    at(0.3);
    pointer(onView());
    at(0.35); // the first check, 0.05 seconds after re-entering
    EXPECT_TRUE(bubble());

    // Hovering for less than the delay never shows it.
    pointer({10, 10});
    at(1);
    pointer(onView());
    at(1.2);
    pointer({10, 10});
    at(3);
    EXPECT_FALSE(bubble());
}

TEST_F(SednikTooltips, theBubbleSitsBesideTheViewWithItsArrowFacingIt)
{
    const struct
    {
        Edge edge;
        std::function<QPointF(const QRectF&)> expectedAnchor; // a point of the bubble that is fixed
        QPointF anchor;
        std::function<QPointF(const QRectF&)> arrowCentre;
    } cases[] = {
        {Edge::top,
         [](const QRectF& b) { return QPointF(b.center().x(), b.top()); },
         {250, 166},
         [](const QRectF& b) { return QPointF(b.center().x(), b.bottom() - 1); }},
        {Edge::leading,
         [](const QRectF& b) { return QPointF(b.left(), b.center().y()); },
         {188, 215},
         [](const QRectF& b) { return QPointF(b.right() - 1, b.center().y()); }},
        {Edge::bottom,
         [](const QRectF& b) { return QPointF(b.center().x(), b.bottom()); },
         {250, 264},
         [](const QRectF& b) { return QPointF(b.center().x(), b.top() + 1); }},
        {Edge::trailing,
         [](const QRectF& b) { return QPointF(b.right(), b.center().y()); },
         {312, 215},
         [](const QRectF& b) { return QPointF(b.left() + 1, b.center().y()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.edge));
        elapsed = 0;
        scene.pointerExited();
        showRoot(c.edge);
        pointer(onView());
        at(1);
        at(2); // shown in full
        ASSERT_TRUE(bubble());
        const QRectF b = *bubble();
        const QPointF anchor = c.expectedAnchor(b);
        EXPECT_NEAR(anchor.x(), c.anchor.x(), 1e-9);
        EXPECT_NEAR(anchor.y(), c.anchor.y(), 1e-9);
        const auto arrow = shape(2);
        ASSERT_TRUE(arrow);
        EXPECT_EQ(arrow->first->rect.size(), QSizeF(10, 10));
        const QPointF centre = arrow->second.bounds.center();
        EXPECT_NEAR(centre.x(), c.arrowCentre(b).x(), 1e-9);
        EXPECT_NEAR(centre.y(), c.arrowCentre(b).y(), 1e-9);
        EXPECT_NEAR(arrow->second.transform.m11(), std::sqrt(0.5), 1e-9); // turned by 45 degrees
        EXPECT_NEAR(arrow->second.transform.m12(), std::sqrt(0.5), 1e-9);
    }
}

TEST_F(SednikTooltips, bubbleIsSmallTextOnTheForegroundAndTakesNoInput)
{
    const SednikPalette p = palette();
    showRoot(Edge::bottom);
    pointer(onView());
    at(1);
    at(2);
    const auto text = scene.displayList().text("Copies the text");
    EXPECT_EQ(text->paint, ui::Paint(p.background));
    EXPECT_EQ(text->font.size, 11);
    EXPECT_EQ(text->font.weight, FontWeight::regular);
    const QRectF b = *bubble();
    EXPECT_NEAR(b.width(), text->frame.width() + 24, 1e-9);
    EXPECT_NEAR(b.height(), text->frame.height() + 12, 1e-9);

    scene.pointerPressed(b.center());
    scene.pointerReleased(b.center());
    EXPECT_EQ(tapsBehind, 1);
}

} // namespace
} // namespace tarnwick::design

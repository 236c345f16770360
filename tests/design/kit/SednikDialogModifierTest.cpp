#include "design/kit/SednikDialogModifier.h"

#include "KitScene.h"
#include "ui/Transaction.h"

namespace tarnwick::design {
namespace {

class SednikDialogs : public KitScene
{
protected:
    // An 800 × 600 view with a dialog of two blocks; the flag is this fixture's.
    void showRoot(double width = 512)
    {
        ui::Binding<bool> flag([this] { return presented; },
                               [this](bool value) {
                                   presented = value;
                                   closedWith = ui::currentTransaction().animation;
                                   scene.invalidate();
                               });
        const auto view = ui::color(Color{0.2, 0.4, 0.6, 1})
                              .onTapGesture([this] { ++viewTaps; })
                              .frame({.width = 800, .height = 600});
        show(sednikDialog(
            view, flag,
            ui::group({ui::text("Delete the report?").id("title"), ui::text("It cannot be undone.").id("body")}),
            width));
    }
    std::optional<QRectF> fillOf(const Color& color)
    {
        for (const auto& [fill, drawn] : fills())
            if (fill->paint.color() && *fill->paint.color() == color)
                return drawn.bounds;
        return std::nullopt;
    }
    std::optional<QRectF> card() { return fillOf(palette().background); }
    void tap(QPointF point)
    {
        scene.pointerPressed(point);
        scene.pointerReleased(point);
        settle();
    }

    bool presented = true;
    std::optional<ui::Animation> closedWith;
    int viewTaps = 0;
};

TEST_F(SednikDialogs, closedDialogDrawsNothingAndLetsTapsThrough)
{
    presented = false;
    showRoot();
    EXPECT_FALSE(fillOf(Color::black(0.5)));
    EXPECT_FALSE(card());
    tap({400, 300});
    EXPECT_EQ(viewTaps, 1);
}

TEST_F(SednikDialogs, aCentredCardOverAScrim)
{
    const SednikPalette p = palette();
    showRoot();
    EXPECT_EQ(fillOf(Color::black(0.5)), QRectF(0, 0, 800, 600));
    ASSERT_TRUE(card());
    const QRectF c = *card();
    EXPECT_EQ(c.width(), 512);
    EXPECT_EQ(c.center(), QPointF(400, 300));
    const QRectF title = *scene.frameOf("title");
    const QRectF body = *scene.frameOf("body");
    EXPECT_EQ(title.topLeft() - c.topLeft(), QPointF(24, 24));
    EXPECT_EQ(body.top() - title.bottom(), 16);
    EXPECT_EQ(c.bottom() - body.bottom(), 24);

    const auto all = fills();
    const auto fill = std::find_if(all.begin(), all.end(), [&](const auto& f) { return f.second.bounds == c; });
    EXPECT_EQ(fill->first->shape, ui::Shape::roundedRectangle(9)); // the theme's lg radius
    const auto& lg = SednikShadow::lg();
    EXPECT_TRUE(std::any_of(fill->second.groups.begin(), fill->second.groups.end(), [&](const ui::GroupOp* g) {
        return g->shadow == ui::ShadowStyle{lg.color, lg.radius, lg.x, lg.y};
    }));
    ASSERT_EQ(strokes().size(), 1u);
    EXPECT_EQ(strokes()[0].first->paint, ui::Paint(p.border));
    EXPECT_EQ(strokes()[0].second.bounds, c.adjusted(0.5, 0.5, -0.5, -0.5)); // drawn inside the card
}

TEST_F(SednikDialogs, aTapOnTheScrimClosesItAndATapOnTheCardDoesNot)
{
    showRoot(300);
    const QRectF c = *card();
    tap(c.topLeft() + QPointF(5, 5)); // padding
    tap(scene.frameOf("title")->center());
    EXPECT_TRUE(presented);
    EXPECT_EQ(viewTaps, 0);

    tap({20, 20});
    EXPECT_FALSE(presented);
    EXPECT_EQ(closedWith, ui::Animation::easeOut(0.15));
    EXPECT_EQ(viewTaps, 0);
    at(0.075);
    ASSERT_TRUE(card()); // leaving
    at(0.15);
    EXPECT_FALSE(card());
    EXPECT_FALSE(fillOf(Color::black(0.5)));
}

} // namespace
} // namespace tarnwick::design

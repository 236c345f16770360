#include "design/kit/SednikHoverCard.h"

#include "FloatingPanels.h"
#include "KitScene.h"

namespace tarnwick::design {
namespace {

class SednikHoverCards : public KitScene
{
protected:
    // A 100 × 30 trigger at (200, 200) in a 700 × 500 root, and after it a sibling where the card opens.
    void showRoot()
    {
        const auto trigger = ui::color(Color{0.2, 0.4, 0.6, 1}).frame({.width = 100, .height = 30}).id("trigger");
        const auto content = ui::text("Card content");
        show(ui::zstack({.alignment = ui::Alignment::topLeading},
                        {ui::color(Color{0.5, 0.5, 0.5, 0.5}),
                         sednikHoverCard(trigger, content).padding({.top = 200, .leading = 200}),
                         ui::color(sibling).frame({.width = 400, .height = 40}).padding({.top = 150, .leading = 100})})
                 .frame({.width = 700, .height = 500}));
    }
    std::optional<QRectF> card() { return floatingPanel(scene.displayList(), palette()); }
    void pointer(QPointF point)
    {
        scene.pointerMoved(point);
        settle();
    }
    QPointF onTrigger() { return scene.frameOf("trigger")->center(); }

    const Color sibling{1, 0, 0, 1};
};

TEST_F(SednikHoverCards, showsAfterFourTenthsOfASecondCentredEightPointsAboveTheTrigger)
{
    showRoot();
    pointer(onTrigger());
    at(0.39);
    EXPECT_FALSE(card());
    at(0.4);
    ASSERT_TRUE(card());
    at(0.4 + 0.075); // half-way through the 0.15-second ease-out
    const double showing = scene.displayList().text("Card content")->opacity;
    EXPECT_GT(showing, 0.5);
    EXPECT_LT(showing, 1);
    at(0.55);
    const QRectF c = *card();
    EXPECT_EQ(c.width(), 256);
    EXPECT_EQ(c.center().x(), 250);
    EXPECT_EQ(c.bottom(), 192);
    EXPECT_EQ(scene.displayList().text("Card content")->frame.topLeft() - c.topLeft(), QPointF(16, 16));
    EXPECT_EQ(scene.displayList().text("Card content")->opacity, 1);
    // Drawn above the later sibling it overlaps.
    const auto drawn = fills();
    const auto order = [&](const Color& color) {
        return std::find_if(drawn.begin(), drawn.end(),
                            [&](const auto& f) { return f.first->paint.color() && *f.first->paint.color() == color; }) -
               drawn.begin();
    };
    EXPECT_LT(order(sibling), order(palette().popover));

    pointer({10, 10});
    at(0.55 + 0.12);
    EXPECT_FALSE(card());
}

TEST_F(SednikHoverCards, movingOntoTheCardHidesItBecauseOnlyTheTriggerIsTracked)
{
    showRoot();
    pointer(onTrigger());
    at(1);
    ASSERT_TRUE(card());
    pointer(card()->center());
    at(1.06);
    EXPECT_TRUE(card()); // fading out
    at(1.12);
    EXPECT_FALSE(card());
}

TEST_F(SednikHoverCards, aPendingCheckIsNeverCancelled)
{
    const struct
    {
        std::vector<std::pair<double, bool>> moves; // time, inside the trigger
        double checkAt;
        bool shown;
    } cases[] = {
        {{{0, true}, {0.2, false}}, 1.0, false},             // left before the delay
        {{{0, true}, {0.2, false}, {0.3, true}}, 0.4, true}, // the first check finds it back inside
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moves.size());
        elapsed = 0;
        scene.pointerExited();
        showRoot();
        for (const auto& [time, inside] : c.moves) {
            at(time);
            pointer(inside ? onTrigger() : QPointF(10, 10));
        }
        at(c.checkAt);
        EXPECT_EQ(card().has_value(), c.shown);
        at(c.checkAt + 1);
    }
}

} // namespace
} // namespace tarnwick::design

#include "design/kit/SednikPopover.h"

#include "FloatingPanels.h"
#include "KitScene.h"
#include "design/kit/SednikPanel.h"
#include "ui/Transaction.h"

namespace tarnwick::design {
namespace {

const std::string longText = "A popover holds free content: this sentence is long enough to wrap onto more than one "
                             "line inside the panel's two hundred and fifty-six points.";

class SednikPopovers : public KitScene
{
protected:
    // An 80 × 28 trigger at (200, 40) in a 700 × 400 root; the flag is this fixture's.
    ui::View root(double width = 288, ui::HorizontalAlignment alignment = ui::HorizontalAlignment::leading)
    {
        ui::Binding<bool> flag([this] { return open; },
                               [this](bool value) {
                                   open = value;
                                   closedWith = ui::currentTransaction().animation;
                                   scene.invalidate();
                               });
        const auto trigger = ui::color(Color{0.2, 0.4, 0.6, 1}).frame({.width = 80, .height = 28}).id("trigger");
        const auto content = ui::text(longText).id("content").onTapGesture([this] { ++contentTaps; });
        return ui::zstack({.alignment = ui::Alignment::topLeading},
                          {ui::color(Color{0.5, 0.5, 0.5, 0.5}),
                           sednikPopover(flag, trigger, content, {.width = width, .alignment = alignment})
                               .padding({.top = 40, .leading = 200})})
            .frame({.width = 700, .height = 400});
    }
    void tap(QPointF at)
    {
        scene.pointerPressed(at);
        scene.pointerReleased(at);
        settle();
    }
    // The panel: the popover-coloured fill.
    std::optional<QRectF> panel() { return floatingPanel(scene.displayList(), palette()); }

    bool open = true;
    std::optional<ui::Animation> closedWith;
    int contentTaps = 0;
};

TEST_F(SednikPopovers, panelIsAPaddedRoundedBorderedCardWithAMediumShadow)
{
    show(sednikPanel(ui::text("Panel").id("text"), 10).id("panel"));
    const QRectF panel = *scene.frameOf("panel");
    const QRectF text = *scene.frameOf("text");
    EXPECT_EQ(text.topLeft() - panel.topLeft(), QPointF(10, 10));
    EXPECT_EQ(panel.size(), text.size() + QSizeF(20, 20));
    ASSERT_EQ(fills().size(), 1u);
    EXPECT_EQ(fills()[0].first->paint, ui::Paint(palette().popover));
    EXPECT_EQ(fills()[0].first->shape, ui::Shape::roundedRectangle(7)); // the theme's md radius
    ASSERT_EQ(strokes().size(), 1u);
    EXPECT_EQ(strokes()[0].first->paint, ui::Paint(palette().border));
    EXPECT_EQ(strokes()[0].first->style.lineWidth, 1);
    const auto& md = SednikShadow::md();
    const auto groups = fills()[0].second.groups;
    EXPECT_TRUE(std::any_of(groups.begin(), groups.end(), [&](const ui::GroupOp* g) {
        return g->shadow == ui::ShadowStyle{md.color, md.radius, md.x, md.y};
    }));
    EXPECT_EQ(scene.displayList().text("Panel")->paint, ui::Paint(palette().popoverForeground));

    show(sednikPanel(ui::text("Panel").id("text")).id("panel"));
    EXPECT_EQ(scene.frameOf("text")->topLeft() - scene.frameOf("panel")->topLeft(), QPointF(4, 4));
}

TEST_F(SednikPopovers, defaultWidthLeavesTwoHundredFiftySixPointsForWrappedContent)
{
    show(root());
    ASSERT_TRUE(panel());
    EXPECT_EQ(*panel(), QRectF(200, 72, 288, panel()->height()));
    const QRectF content = *scene.frameOf("content");
    EXPECT_EQ(content.left(), 216);
    EXPECT_LE(content.width(), 256);
    EXPECT_GT(content.height(), 2 * scene.displayList().text(longText)->font.size); // wrapped
    EXPECT_EQ(panel()->height(), content.height() + 32);
}

TEST_F(SednikPopovers, severalBlocksStackFlushLeftWithoutSpacing)
{
    show(sednikPopover(ui::Binding<bool>::constant(true), ui::text("Trigger"),
                       ui::group({ui::text("Title").id("title"), ui::text("Body").id("body")}))
             .frame({.width = 400, .height = 300, .alignment = ui::Alignment::topLeading}));
    const QRectF title = *scene.frameOf("title");
    const QRectF body = *scene.frameOf("body");
    EXPECT_EQ(body.top(), title.bottom());
    EXPECT_EQ(title.left(), panel()->left() + 16);
    EXPECT_EQ(body.left(), panel()->left() + 16);
    EXPECT_EQ(panel()->width(), 288);
}

TEST_F(SednikPopovers, alignmentLinesThePanelUpWithTheTrigger)
{
    show(root(200, ui::HorizontalAlignment::trailing));
    EXPECT_EQ(panel()->right(), 280);
    EXPECT_EQ(panel()->width(), 200);
    show(root(200, ui::HorizontalAlignment::center));
    EXPECT_EQ(panel()->center().x(), 240);
}

TEST_F(SednikPopovers, tapsInsideKeepItOpenAndATapOutsideClosesItWithAnEaseOut)
{
    show(root());
    const QRectF p = *panel();
    tap(p.topLeft() + QPointF(3, 3)); // padding
    tap(scene.frameOf("content")->center());
    EXPECT_TRUE(open);
    EXPECT_EQ(contentTaps, 1);

    tap(p.bottomRight() + QPointF(50, 50));
    EXPECT_FALSE(open);
    EXPECT_EQ(closedWith, ui::Animation::easeOut(0.12));
    // Still fading out half-way through, gone at the end.
    at(0.06);
    ASSERT_TRUE(panel());
    const double fading = scene.displayList().text(longText)->opacity;
    EXPECT_GT(fading, 0);
    EXPECT_LT(fading, 1);
    at(0.12);
    EXPECT_FALSE(panel());
    open = true;
    closedWith.reset();
    show(root());
    EXPECT_TRUE(panel());
}

TEST_F(SednikPopovers, closedPopoverDrawsOnlyItsTrigger)
{
    open = false;
    show(root());
    EXPECT_FALSE(panel());
    EXPECT_FALSE(scene.displayList().text(longText));
    EXPECT_EQ(*scene.frameOf("trigger"), QRectF(200, 40, 80, 28));
}

} // namespace
} // namespace tarnwick::design

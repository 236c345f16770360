// Collapsible, disclosure, disclosure chevron and button group.
#include "design/kit/SednikDisclosure.h"

#include "KitScene.h"
#include "design/SednikTheme.h"
#include "design/kit/SednikButton.h"
#include "design/kit/SednikButtonGroup.h"
#include "design/kit/SednikButtonGroupText.h"
#include "design/kit/SednikCollapsible.h"
#include "design/kit/SednikDisclosureChevron.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarnwick::design {
namespace {

const Color contentColor{0.2, 0.4, 0.6, 1};

ui::View trigger(bool isOpen)
{
    return ui::text(isOpen ? "Hide" : "Show").frame({.width = 100, .height = 20}).id("trigger");
}

ui::View content()
{
    return ui::color(contentColor).frame({.width = 100, .height = 40});
}

class SednikCollapsibles : public KitScene
{
protected:
    // A collapsible whose open flag lives in the state of a parent view.
    ui::View owned(bool initiallyOpen, double spacing)
    {
        return ui::component([this, initiallyOpen, spacing](ui::Context& context) {
            auto open = context.state(initiallyOpen);
            isOpen = open;
            return sednikCollapsible(open, trigger, content(), {.spacing = spacing}).id("section");
        });
    }
    void tap(ui::IdKey key)
    {
        const QPointF point = scene.frameOf(key)->center();
        scene.pointerPressed(point);
        settle();
        scene.pointerReleased(point);
        settle();
    }
    std::optional<ui::DrawnItem> drawnContent()
    {
        for (const auto& [fill, drawn] : fills())
            if (const auto* color = fill->paint.color(); color && *color == contentColor)
                return drawn;
        return std::nullopt;
    }

    std::optional<ui::Binding<bool>> isOpen;
};

TEST_F(SednikCollapsibles, spacingAppliesOnlyWhileOpen)
{
    show(owned(false, 10));
    EXPECT_EQ(scene.frameOf("section")->height(), 20);
    EXPECT_FALSE(drawnContent());
    EXPECT_TRUE(scene.displayList().text("Show"));

    show(owned(true, 10).id("open")); // a new identity, so new state
    EXPECT_EQ(scene.frameOf("open")->height(), 20 + 10 + 40);
    ASSERT_TRUE(drawnContent());
    EXPECT_EQ(drawnContent()->bounds.top(), scene.frameOf("trigger")->bottom() + 10);
    EXPECT_TRUE(scene.displayList().text("Hide"));
}

TEST_F(SednikCollapsibles, tappingTheTriggerFadesTheContentOutUpwardsOverAFifthOfASecond)
{
    show(owned(true, 0));
    const QRectF section = *scene.frameOf("section");
    const double openTop = drawnContent()->bounds.top();
    tap("trigger");
    EXPECT_FALSE(isOpen->get());
    EXPECT_TRUE(scene.displayList().text("Show"));

    at(0.1);
    const auto leaving = drawnContent();
    ASSERT_TRUE(leaving);
    const double p = ui::Animation::easeOut(0.2).progress(0.1);
    EXPECT_NEAR(leaving->opacity, 1 - p, 1e-6);
    EXPECT_NEAR(leaving->bounds.top(), openTop - 8 * p, 1e-6);
    // Clipped to the section's rectangle without antialiasing.
    const auto clip = std::find_if(leaving->groups.begin(), leaving->groups.end(),
                                   [](const ui::GroupOp* g) { return g->clipShape.has_value(); });
    ASSERT_NE(clip, leaving->groups.end());
    EXPECT_EQ((*clip)->clipShape->kind(), ui::Shape::Kind::rectangle);
    EXPECT_FALSE((*clip)->clipAntialiased);
    EXPECT_EQ((*clip)->clipRect.topLeft(), section.topLeft());

    at(0.2);
    EXPECT_FALSE(drawnContent());
    EXPECT_EQ(scene.frameOf("section")->height(), 20);

    // And back: in moving down into place.
    tap("trigger");
    EXPECT_TRUE(isOpen->get());
    at(0.3);
    const auto entering = drawnContent();
    ASSERT_TRUE(entering);
    EXPECT_NEAR(entering->opacity, p, 1e-6);
    EXPECT_NEAR(entering->bounds.top(), openTop - 8 * (1 - p), 1e-6);
}

TEST_F(SednikCollapsibles, triggerDimsWhilePressedAndWhenDisabled)
{
    show(owned(false, 0));
    const QPointF point = scene.frameOf("trigger")->center();
    scene.pointerPressed(point);
    settle();
    EXPECT_DOUBLE_EQ(scene.displayList().text("Show")->opacity, 0.7);
    scene.pointerReleased(point);
    settle();
    at(1); // the release lands with the toggle's animation
    EXPECT_DOUBLE_EQ(scene.displayList().text("Hide")->opacity, 1);

    show(owned(false, 0).disabled().id("disabled"));
    ASSERT_TRUE(scene.displayList().text("Show"));
    EXPECT_DOUBLE_EQ(scene.displayList().text("Show")->opacity, 0.5);
    tap("trigger");
    EXPECT_FALSE(isOpen->get());
}

TEST_F(SednikCollapsibles, disclosureOwnsItsStateFromTheFirstDefault)
{
    show(sednikDisclosure(trigger, content(), {.defaultOpen = true}));
    EXPECT_TRUE(drawnContent());

    // A later default from the parent does not reopen it; taps do.
    std::optional<ui::Binding<bool>> parentDefault;
    show(ui::component([&](ui::Context& context) {
             auto flag = context.state(false);
             parentDefault = flag;
             return sednikDisclosure(trigger, content(), {.defaultOpen = flag.get()}).id("section");
         }).id("parent"));
    EXPECT_FALSE(drawnContent());
    EXPECT_EQ(scene.frameOf("parent")->height(), 20);
    parentDefault->set(true);
    settle();
    EXPECT_FALSE(drawnContent());
    tap("trigger");
    at(1);
    EXPECT_TRUE(drawnContent());
}

TEST_F(SednikCollapsibles, chevronTurnsToPointUpWhileOpen)
{
    auto angle = [this] {
        const auto symbols = scene.displayList().drawnOf<ui::SymbolOp>();
        EXPECT_EQ(symbols.size(), 1u);
        const QTransform& t = symbols.at(0).second.transform;
        return std::abs(std::atan2(t.m12(), t.m11()));
    };
    show(sednikDisclosureChevron(false).id("chevron"));
    EXPECT_EQ(scene.frameOf("chevron")->size(), QSizeF(16, 16));
    EXPECT_EQ(scene.displayList().drawnOf<ui::SymbolOp>()[0].first->name, "chevron.down");
    EXPECT_EQ(angle(), 0);

    show(sednikDisclosureChevron(true).id("chevron"));
    at(0.1);
    EXPECT_NEAR(angle(), std::numbers::pi * ui::Animation::easeOut(0.2).progress(0.1), 1e-9);
    at(0.2);
    EXPECT_NEAR(angle(), std::numbers::pi, 1e-9);
    // Turned about its centre: the symbol stays in its frame.
    EXPECT_EQ(scene.displayList().drawnOf<ui::SymbolOp>()[0].second.bounds.center(),
              scene.frameOf("chevron")->center());

    show(sednikDisclosureChevron(false, 24).id("large"));
    EXPECT_EQ(scene.frameOf("large")->size(), QSizeF(24, 24));
}

using SednikButtonGroups = KitScene;

TEST_F(SednikButtonGroups, joinSegmentsInOneBorderedBox)
{
    const SednikPalette light = palette(ColorScheme::light), dark = palette(ColorScheme::dark);
    const struct
    {
        ColorScheme scheme;
        Color fill, border;
    } cases[] = {
        {ColorScheme::light, light.background, light.border},
        {ColorScheme::dark, dark.input.opacity(0.3), dark.border},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.scheme));
        // Narrower than the group: it keeps its ideal width.
        show(sednikButtonGroup(
                 ui::group({sednikButtonGroupText("Page 2 of 9").id("text"),
                            SednikButton::titled(
                                "Next", {.variant = SednikButtonVariant::ghost, .size = SednikButtonSize::small}, [] {})
                                .id("next")}))
                 .id("group")
                 .frame({.width = 40}),
             QSizeF(300, 100), c.scheme);
        const QRectF group = *scene.frameOf("group"), text = *scene.frameOf("text"), next = *scene.frameOf("next");
        EXPECT_EQ(text.left(), group.left());
        EXPECT_EQ(next.left(), text.right());
        EXPECT_EQ(next.right(), group.right());
        EXPECT_EQ(text.height(), 32);

        ASSERT_EQ(fills().size(), 1u);
        EXPECT_EQ(fills()[0].first->rect, group);
        EXPECT_EQ(fills()[0].first->paint, ui::Paint(c.fill));
        ASSERT_EQ(strokes().size(), 1u);
        EXPECT_EQ(strokes()[0].first->paint, ui::Paint(c.border));
        EXPECT_EQ(strokes()[0].first->shape, ui::Shape::roundedRectangle(7).inset(0.5));
        EXPECT_EQ(strokes()[0].first->style.lineWidth, 1);
        // The segments are clipped to the group's rounded outline.
        for (const auto& [op, drawn] : scene.displayList().drawnOf<ui::TextOp>()) {
            const bool clipped = std::any_of(drawn.groups.begin(), drawn.groups.end(), [&](const ui::GroupOp* g) {
                return g->clipShape == ui::Shape::roundedRectangle(7) && g->clipRect == group;
            });
            EXPECT_TRUE(clipped) << op->text;
        }
        const auto label = scene.displayList().text("Page 2 of 9");
        EXPECT_EQ(label->paint, ui::Paint((c.scheme == ColorScheme::dark ? dark : light).mutedForeground));
        EXPECT_EQ(label->frame.left(), text.left() + 8);
    }
}

TEST_F(SednikButtonGroups, textSegmentIsThirtyTwoPointsHighAtAnyTypeScale)
{
    const struct
    {
        SednikTheme theme;
        double fontSize;
    } cases[] = {{TarnwickStyle::theme(), 12.5}, {SednikTheme::defaultTheme(), 14}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fontSize);
        show(sednikTheme(sednikButtonGroupText("Showing every model").id("text").frame({.width = 30}), c.theme),
             QSizeF(300, 100));
        const auto label = scene.displayList().text("Showing every model");
        ASSERT_TRUE(label);
        EXPECT_EQ(label->font.size, c.fontSize);
        EXPECT_EQ(label->font.weight, FontWeight::medium);
        EXPECT_EQ(scene.frameOf("text")->height(), 32);
        EXPECT_NEAR(scene.frameOf("text")->width(), label->frame.width() + 16, 1e-9);
        EXPECT_LT(label->frame.height(), 2 * c.fontSize); // one line
    }
}

} // namespace
} // namespace tarnwick::design

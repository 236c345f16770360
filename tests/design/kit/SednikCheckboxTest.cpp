#include "design/kit/SednikCheckbox.h"

#include "BoundState.h"
#include "KitProbes.h"
#include "KitScene.h"

namespace tarnwick::design {
namespace {

class SednikCheckboxes : public KitScene
{
protected:
    void showCheckbox(ColorScheme scheme = ColorScheme::light, bool disabled = false)
    {
        show(isChecked.wrap([](ui::Binding<bool> b) { return sednikCheckbox(b); }).disabled(disabled), std::nullopt,
             scheme);
    }
    std::vector<std::pair<const ui::SymbolOp*, ui::DrawnItem>> marks()
    {
        return scene.displayList().drawnOf<ui::SymbolOp>();
    }
    void tap(QPointF at)
    {
        scene.pointerPressed(at);
        scene.pointerReleased(at);
        settle();
    }

    BoundState<bool> isChecked{false};
};

TEST_F(SednikCheckboxes, fillBorderAndMarkFollowTheValueAndThePalette)
{
    const SednikPalette light = palette(ColorScheme::light), dark = palette(ColorScheme::dark);
    const struct
    {
        ColorScheme scheme;
        bool checked;
        std::optional<Color> fill; // absent: nothing filled
        Color border;
    } cases[] = {
        {ColorScheme::light, true, light.primary, light.primary},
        {ColorScheme::dark, true, dark.primary, dark.primary},
        {ColorScheme::light, false, std::nullopt, light.input},
        {ColorScheme::dark, false, dark.input.opacity(0.3), dark.input},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.scheme) * 2 + c.checked);
        isChecked = BoundState<bool>(c.checked);
        showCheckbox(c.scheme);
        EXPECT_EQ(scene.size(), QSizeF(16, 16));
        ASSERT_EQ(fills().size(), c.fill ? 1u : 0u);
        if (c.fill) {
            EXPECT_EQ(fills()[0].first->paint, ui::Paint(*c.fill));
            EXPECT_EQ(fills()[0].first->shape, ui::Shape::roundedRectangle(4));
        }
        ASSERT_EQ(strokes().size(), 1u);
        const auto [border, drawn] = strokes()[0];
        EXPECT_EQ(border->paint, ui::Paint(c.border));
        EXPECT_EQ(border->style, ui::StrokeStyle{});
        // Stroked inside the box: the centre line lies half a point in.
        EXPECT_EQ(border->shape.drawnRect(border->rect), QRectF(0.5, 0.5, 15, 15));
        EXPECT_TRUE(castsShadow(drawn, {Color::black(0.05), 1, 0, 1}));

        ASSERT_EQ(marks().size(), c.checked ? 1u : 0u);
        if (c.checked) {
            const auto* mark = marks()[0].first;
            EXPECT_EQ(mark->name, "checkmark");
            EXPECT_EQ(mark->pointSize, 10);
            EXPECT_EQ(mark->weight, FontWeight::bold);
            EXPECT_EQ(mark->tint, ui::Paint(palette(c.scheme).primaryForeground));
            EXPECT_EQ(mark->frame.center(), QPointF(8, 8));
        }
    }
}

TEST_F(SednikCheckboxes, tapTogglesOnceOverTwelveHundredthsAnywhereInTheSquare)
{
    showCheckbox();
    tap({0.5, 0.5}); // the corner outside the rounded outline still counts
    EXPECT_TRUE(isChecked.get());
    EXPECT_EQ(isChecked.writes, 1);
    at(0.06);
    EXPECT_TRUE(scene.isAnimating());
    const double fillAlpha = fills()[0].first->paint.color()->alpha;
    EXPECT_GT(fillAlpha, 0);
    EXPECT_LT(fillAlpha, palette().primary.alpha);
    at(0.12);
    EXPECT_FALSE(scene.isAnimating());
    EXPECT_EQ(fills()[0].first->paint, ui::Paint(palette().primary));

    tap({8, 8});
    EXPECT_FALSE(isChecked.get());
    EXPECT_EQ(isChecked.writes, 2);
}

TEST_F(SednikCheckboxes, disabledCheckboxIsHalfOpaqueAndIgnoresTaps)
{
    showCheckbox(ColorScheme::dark, true);
    EXPECT_DOUBLE_EQ(fills()[0].second.opacity, 0.5);
    tap({8, 8});
    EXPECT_FALSE(isChecked.get());
    EXPECT_EQ(isChecked.writes, 0);
}

} // namespace
} // namespace tarnwick::design

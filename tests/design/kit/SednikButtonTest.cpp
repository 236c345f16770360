#include "design/kit/SednikButton.h"

#include "KitScene.h"
#include "design/QtConversion.h"
#include "design/kit/SednikBareButtonStyle.h"
#include "design/kit/SednikButtonStyle.h"
#include "design/kit/SednikIcon.h"
#include "ui/RenderToImage.h"

#include <QDir>

namespace tarnwick::design {
namespace {

using V = SednikButtonVariant;

QColor eightBit(const Color& color)
{
    return QColor::fromRgba(toQColor(color).rgba());
}
using S = SednikButtonSize;

class SednikButtons : public KitScene
{
protected:
    ui::View styled(V variant, S size = S::medium, bool hasIcon = false, bool fillsWidth = false,
                    std::optional<double> cornerRadius = std::nullopt)
    {
        return ui::button([this] { ++taps; }, ui::text("Open").id("label"))
            .buttonStyle(std::make_shared<SednikButtonStyle>(
                SednikButtonOptions{.variant = variant, .size = size, .fillsWidth = fillsWidth, .hasIcon = hasIcon},
                cornerRadius))
            .id("button");
    }
    // The button's background fill, if it draws one.
    std::optional<ui::Paint> background()
    {
        for (const auto& [fill, drawn] : fills())
            if (fill->rect == *scene.frameOf("button"))
                return fill->paint;
        return std::nullopt;
    }
    ui::Paint label() { return scene.displayList().text("Open")->paint; }
    double opacity() { return scene.displayList().text("Open")->opacity; }
    void hover()
    {
        scene.pointerMoved(scene.frameOf("button")->center());
        settle();
    }

    int taps = 0;
};

TEST_F(SednikButtons, sizesGiveHeightsPaddingAndSquareIconButtons)
{
    for (S size : allSednikButtonSizes) {
        for (bool hasIcon : {false, true}) {
            SCOPED_TRACE(int(size) * 2 + hasIcon);
            show(styled(V::primary, size, hasIcon));
            const QRectF button = *scene.frameOf("button");
            const QRectF label = *scene.frameOf("label");
            EXPECT_EQ(button.height(), height(size));
            const double padding = hasIcon ? horizontalPaddingWithIcon(size) : horizontalPadding(size);
            if (isIconOnly(size)) {
                EXPECT_EQ(button.width(), height(size));
                EXPECT_EQ(padding, 0);
            } else {
                EXPECT_NEAR(button.width(), label.width() + 2 * padding, 1e-9);
            }
            // Icon-only sizes truncate a text label to their square.
            const auto texts = scene.displayList().texts();
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0].font.size, isSmallText(size) ? 11 : 12.5);
            EXPECT_EQ(texts[0].font.weight, FontWeight::medium);
        }
    }
    EXPECT_EQ(horizontalPaddingWithIcon(S::xs), 6);
    EXPECT_EQ(height(S::xs), 24);
    EXPECT_EQ(gap(S::iconXS), 8);
    EXPECT_EQ(iconSize(S::iconXS), 12);
}

TEST_F(SednikButtons, coloursFollowVariantSchemeAndHover)
{
    const SednikPalette light = palette(ColorScheme::light), dark = palette(ColorScheme::dark);
    const auto clear = std::optional<ui::Paint>();
    const struct
    {
        V variant;
        ColorScheme scheme;
        std::optional<ui::Paint> background, hoveredBackground;
        Color label, hoveredLabel;
    } cases[] = {
        {V::primary, ColorScheme::light, light.primary, light.primary.opacity(0.9), light.primaryForeground,
         light.primaryForeground},
        {V::destructive, ColorScheme::light, light.destructive, light.destructive.opacity(0.9),
         light.destructiveForeground, light.destructiveForeground},
        {V::destructive, ColorScheme::dark, dark.destructive.opacity(0.6), dark.destructive.opacity(0.6 * 0.9),
         dark.destructiveForeground, dark.destructiveForeground},
        {V::outline, ColorScheme::light, light.background, light.accent, light.foreground, light.accentForeground},
        {V::outline, ColorScheme::dark, dark.input.opacity(0.3), dark.input.opacity(0.5), dark.foreground,
         dark.accentForeground},
        {V::secondary, ColorScheme::light, light.secondary, light.secondary.opacity(0.8), light.secondaryForeground,
         light.secondaryForeground},
        {V::ghost, ColorScheme::light, clear, light.accent, light.foreground, light.accentForeground},
        {V::ghost, ColorScheme::dark, clear, dark.accent.opacity(0.5), dark.foreground, dark.accentForeground},
        {V::link, ColorScheme::light, clear, clear, light.primary, light.primary},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.variant) * 2 + int(c.scheme));
        scene.pointerExited();
        show(styled(c.variant), std::nullopt, c.scheme);
        at(elapsed + 1);
        EXPECT_EQ(background(), c.background);
        EXPECT_EQ(label(), ui::Paint(c.label));
        hover();
        at(elapsed + 1); // past the hover animation
        EXPECT_EQ(background(), c.hoveredBackground);
        EXPECT_EQ(label(), ui::Paint(c.hoveredLabel));
        EXPECT_EQ(scene.displayList().text("Open")->op->runs[0].underline, c.variant == V::link);
    }
}

TEST_F(SednikButtons, hoverColourEasesOutOverATwelfthOfASecond)
{
    const SednikPalette light = palette();
    show(styled(V::secondary));
    hover();
    at(0.06);
    const auto shown = background();
    ASSERT_TRUE(shown && shown->color());
    const auto* mid = shown->color();
    EXPECT_LT(mid->alpha, light.secondary.alpha);
    EXPECT_GT(mid->alpha, light.secondary.alpha * 0.8);
    at(0.12);
    EXPECT_EQ(background(), ui::Paint(light.secondary.opacity(0.8)));
}

TEST_F(SednikButtons, outlineHasABorderAndAnExtraSmallShadow)
{
    show(styled(V::outline), std::nullopt, ColorScheme::dark);
    ASSERT_EQ(strokes().size(), 1u);
    EXPECT_EQ(strokes()[0].first->paint, ui::Paint(palette(ColorScheme::dark).input));
    EXPECT_EQ(strokes()[0].first->style.lineWidth, 1);
    const auto groups = strokes()[0].second.groups;
    const bool shadowed = std::any_of(groups.begin(), groups.end(), [](const ui::GroupOp* g) {
        return g->shadow == ui::ShadowStyle{Color::black(0.05), 1, 0, 1};
    });
    EXPECT_TRUE(shadowed);
    show(styled(V::outline));
    EXPECT_EQ(strokes()[0].first->paint, ui::Paint(palette().border));
}

TEST_F(SednikButtons, pressedButtonsDimAndDisabledOnesStayPlain)
{
    show(styled(V::primary));
    hover();
    scene.pointerPressed(scene.frameOf("button")->center());
    settle();
    at(elapsed + 1);
    EXPECT_DOUBLE_EQ(opacity(), 0.85);
    EXPECT_EQ(background(), ui::Paint(palette().primary.opacity(0.9)));
    scene.pointerReleased(scene.frameOf("button")->center());
    settle();
    at(elapsed + 1);
    EXPECT_EQ(taps, 1);
    EXPECT_DOUBLE_EQ(opacity(), 1);

    show(styled(V::link).disabled());
    hover();
    scene.pointerPressed(scene.frameOf("button")->center());
    settle();
    EXPECT_DOUBLE_EQ(opacity(), 0.5);
    EXPECT_FALSE(scene.displayList().text("Open")->op->runs[0].underline);
    scene.pointerReleased(scene.frameOf("button")->center());
    EXPECT_EQ(taps, 1);
}

TEST_F(SednikButtons, cornerRadiusAndWidth)
{
    show(styled(V::primary, S::medium, false, false, 0.0));
    EXPECT_EQ(fills()[0].first->shape, ui::Shape::roundedRectangle(0));
    show(styled(V::primary));
    EXPECT_EQ(fills()[0].first->shape, ui::Shape::roundedRectangle(7));
    show(styled(V::primary, S::medium, false, true), QSizeF(300, 50));
    EXPECT_EQ(scene.frameOf("button")->width(), 300);
    // The whole rounded rectangle responds, also where the label leaves it empty.
    scene.pointerPressed({3, 25});
    scene.pointerReleased({3, 25});
    EXPECT_EQ(taps, 1);
}

TEST_F(SednikButtons, iconButtonIsAGhostSquareWithASixteenPointSymbol)
{
    show(SednikButton::icon(std::string(SednikIcon::search), [] {}).id("button"));
    EXPECT_EQ(scene.frameOf("button")->size(), QSizeF(36, 36));
    EXPECT_FALSE(background());
    const auto symbols = scene.displayList().drawnOf<ui::SymbolOp>();
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0].first->name, "magnifyingglass");
    EXPECT_NEAR(symbols[0].first->frame.width(), 16, 1e-9);
    EXPECT_NEAR(symbols[0].first->pointSize, 13.76, 1e-9);
    EXPECT_EQ(symbols[0].first->tint, ui::Paint(palette().foreground));

    show(SednikButton::titled("Copy", std::string(SednikIcon::copy), {.size = S::xs}, [] {}).id("button"));
    const auto small = scene.displayList().drawnOf<ui::SymbolOp>();
    EXPECT_NEAR(small[0].first->frame.width(), 12, 1e-9);
    EXPECT_NEAR(scene.displayList().text("Copy")->frame.left() - small[0].first->frame.right(), 4, 1e-9);
}

TEST_F(SednikButtons, bareStyleOnlyDimsItsLabelWhilePressed)
{
    show(ui::button([] {}, ui::text("Row").id("button")).buttonStyle(SednikBareButtonStyle::sednikBare()));
    EXPECT_TRUE(fills().empty());
    scene.pointerPressed(scene.frameOf("button")->center());
    settle();
    EXPECT_DOUBLE_EQ(scene.displayList().text("Row")->opacity, 0.7);
    scene.pointerReleased(scene.frameOf("button")->center());
    settle();
    EXPECT_DOUBLE_EQ(scene.displayList().text("Row")->opacity, 1);
}

TEST_F(SednikButtons, rendersEveryVariantInLightAndDark)
{
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        std::vector<ui::View> row;
        for (V variant : allSednikButtonVariants)
            row.push_back(SednikButton::titled("Button", {.variant = variant}, [] {}));
        row.push_back(SednikButton::icon(
            std::string(SednikIcon::plus), [] {}, V::outline));
        const auto view = sednikSurface(ui::hstack({.spacing = 8}, std::move(row)).padding(12), TarnwickStyle::theme())
                              .colorScheme(scheme);
        const QImage image = ui::renderToImage(view, 2);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.height(), (36 + 24) * 2);
        const QColor expected = eightBit(palette(scheme).background);
        EXPECT_EQ(image.pixelColor(4, 4), expected);
        // The primary button's fill a few points into it.
        EXPECT_EQ(image.pixelColor(14 * 2, 30 * 2), eightBit(palette(scheme).primary));
        image.save(QDir(QCoreApplication::applicationDirPath())
                       .filePath(scheme == ColorScheme::light ? "kit-buttons-light.png" : "kit-buttons-dark.png"));
    }
}

} // namespace
} // namespace tarnwick::design

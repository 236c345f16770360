#include "KitScene.h"
#include "design/kit/SednikEnvironment.h"
#include "design/kit/SednikHostingView.h"
#include "design/kit/SednikModifiers.h"

#include <QVBoxLayout>

namespace tarnwick::design {
namespace {

// Records the theme and palette its content reads.
ui::View probe(std::optional<SednikTheme>& theme, std::optional<SednikPalette>& palette)
{
    return ui::component([&](ui::Context& c) {
        theme = c.get<SednikThemeKey>();
        palette = c.get<SednikPaletteKey>();
        return ui::color(Color::black()).frame({.width = 10, .height = 10});
    });
}

using SednikRoot = KitScene;

TEST_F(SednikRoot, installsTheThemeAndThePaletteOfTheColourScheme)
{
    std::optional<SednikTheme> theme;
    std::optional<SednikPalette> palette;
    show(probe(theme, palette));
    EXPECT_EQ(theme->radius.base, 9);
    EXPECT_EQ(theme->typography, SednikTypography::compact());
    EXPECT_FALSE(palette->isDark);
    EXPECT_EQ(palette->background, TarnwickStyle::theme().palette(ColorScheme::light).background);

    show(probe(theme, palette), std::nullopt, ColorScheme::dark);
    EXPECT_TRUE(palette->isDark);
    EXPECT_EQ(palette->foreground, TarnwickStyle::theme().palette(ColorScheme::dark).foreground);
}

TEST_F(SednikRoot, contentWithoutARootReadsTheDefaultLightPalette)
{
    std::optional<SednikTheme> theme;
    std::optional<SednikPalette> palette;
    scene.setEnvironment(ui::Environment().with<ui::ColorSchemeKey>(ColorScheme::dark));
    scene.setContent(probe(theme, palette));
    scene.update();
    EXPECT_EQ(theme->radius.base, 10);
    EXPECT_FALSE(palette->isDark);
    EXPECT_EQ(palette->background, SednikTheme::defaultTheme().palette(ColorScheme::light).background);
}

TEST_F(SednikRoot, surfacePaintsTheBackgroundAndThemePaintsNothing)
{
    const auto content = ui::spacer().frame({.width = 50, .height = 20});
    scene.setContent(sednikSurface(content, TarnwickStyle::theme()));
    scene.setContainerSize({50, 20});
    scene.update();
    ASSERT_EQ(fills().size(), 1u);
    EXPECT_EQ(fills()[0].first->paint, ui::Paint(palette().background));
    EXPECT_EQ(fills()[0].first->rect, QRectF(0, 0, 50, 20));

    scene.setContent(sednikTheme(content, TarnwickStyle::theme()));
    scene.update();
    EXPECT_TRUE(fills().empty());
}

TEST_F(SednikRoot, borderLiesInsideTheBoundsAndFocusRingOutside)
{
    const auto box = ui::spacer().frame({.width = 100, .height = 40});
    show(box.apply(sednikBorder, Color::black(), 2, 8));
    ASSERT_EQ(strokes().size(), 1u);
    const auto* border = strokes()[0].first;
    EXPECT_EQ(border->style.lineWidth, 2);
    EXPECT_EQ(border->style.cap, ui::StrokeStyle::Cap::butt);
    EXPECT_EQ(border->style.miterLimit, 10);
    const QRectF centreLine = border->shape.drawnRect(border->rect);
    EXPECT_EQ(centreLine.adjusted(-1, -1, 1, 1), QRectF(0, 0, 100, 40)); // the outer edge is the bounds
    EXPECT_EQ(border->shape.cornerRadius() - border->shape.insetAmount(), 7);

    show(box.apply(sednikFocusRing, false, palette(), 8));
    EXPECT_TRUE(strokes().empty());
    show(box.apply(sednikFocusRing, true, palette(), 8));
    ASSERT_EQ(strokes().size(), 2u);
    EXPECT_EQ(strokes()[0].first->paint, ui::Paint(sednikStrongRing(palette())));
    EXPECT_EQ(strokes()[0].first->style.lineWidth, 1);
    EXPECT_EQ(strokes()[1].first->paint, ui::Paint(sednikStrongRing(palette()).opacity(0.5)));
    const auto* outer = strokes()[1].first;
    const QRectF outerEdge = outer->shape.drawnRect(outer->rect).adjusted(-1.5, -1.5, 1.5, 1.5);
    EXPECT_EQ(outerEdge, QRectF(-3.5, -3.5, 107, 47));
}

TEST_F(SednikRoot, applyIfTransformsOnlyWhenTheConditionHolds)
{
    const auto box = ui::color(Color::black()).frame({.width = 10, .height = 10});
    auto dim = [](const ui::View& v) { return v.opacity(0.5); };
    show(box.apply(applyIf, true, dim));
    EXPECT_EQ(fills()[0].second.opacity, 0.5);
    show(box.apply(applyIf, false, dim));
    EXPECT_EQ(fills()[0].second.opacity, 1);
}

TEST_F(SednikRoot, hostingViewForcesItsSchemeAndFollowsItsWindowSize)
{
    std::optional<SednikTheme> theme;
    std::optional<SednikPalette> palette;
    QWidget window;
    auto* hosting = new SednikHostingView(TarnwickStyle::theme(), ColorScheme::dark, false,
                                          [&] { return probe(theme, palette).frame({.maxWidth = ui::infinity}); });
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(hosting);
    window.resize(300, 120);
    window.show();
    hosting->setSystemColorScheme(ColorScheme::light);
    hosting->hosting().flush();
    EXPECT_TRUE(palette->isDark);
    EXPECT_FALSE(hosting->isOpaque());
    EXPECT_EQ(hosting->hosting().scene().size(), QSizeF(300, 10));
    window.resize(200, 120);
    QApplication::processEvents();
    hosting->hosting().flush();
    EXPECT_EQ(hosting->hosting().scene().size(), QSizeF(200, 10));
}

TEST_F(SednikRoot, hostingViewWithoutASchemeFollowsTheSystem)
{
    std::optional<SednikTheme> theme;
    std::optional<SednikPalette> palette;
    SednikHostingView hosting(TarnwickStyle::theme(), std::nullopt, false, [&] { return probe(theme, palette); });
    hosting.setSystemColorScheme(ColorScheme::dark);
    hosting.hosting().flush();
    EXPECT_TRUE(palette->isDark);
    hosting.setSystemColorScheme(ColorScheme::light);
    hosting.hosting().flush();
    EXPECT_FALSE(palette->isDark);
}

} // namespace
} // namespace tarnwick::design

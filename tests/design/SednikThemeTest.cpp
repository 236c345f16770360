#include "design/SednikTheme.h"

#include "DesignPrinters.h"
#include "design/SednikBaseColor.h"
#include "design/SednikShadow.h"
#include "design/Space.h"

#include <gtest/gtest.h>

namespace tarnwick::design {
namespace {

void expectSameSpec(const SednikPaletteSpec& actual, const SednikPaletteSpec& expected)
{
    for (const auto& role : SednikPaletteSpec::roles())
        EXPECT_EQ(actual.*role.field, expected.*role.field) << role.cssName;
}

TEST(SednikRadius, derivesTheScaleFromTheBase)
{
    const struct
    {
        double base, sm, md, lg, xl;
    } cases[] = {
        {10, 6, 8, 10, 14},
        {9, 5, 7, 9, 13},
        {3, 0, 1, 3, 7},
        {0, 0, 0, 0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        const SednikRadius radius{c.base};
        EXPECT_EQ(radius.sm(), c.sm);
        EXPECT_EQ(radius.md(), c.md);
        EXPECT_EQ(radius.lg(), c.lg);
        EXPECT_EQ(radius.xl(), c.xl);
        EXPECT_EQ(radius.full(), 9999);
    }
    EXPECT_EQ(SednikRadius{}.base, 10);
}

TEST(SednikTypography, scalesAndLineSpacing)
{
    const auto standard = SednikTypography::standard();
    const auto compact = SednikTypography::compact();
    const struct
    {
        SednikTypography::Step step;
        double size, lineHeight, lineSpacing;
    } cases[] = {
        {standard.xs, 12, 16, 1.6}, {standard.sm, 14, 20, 3.2}, {standard.base, 16, 24, 4.8},
        {standard.lg, 18, 28, 6.4}, {standard.xl, 20, 28, 4},   {standard.xl2, 24, 32, 3.2},
        {compact.xs, 11, 15, 1.8},  {compact.sm, 12.5, 18, 3},  {compact.base, 14, 21, 4.2},
        {compact.lg, 16, 24, 4.8},  {compact.xl, 18, 26, 4.4},  {compact.xl2, 21, 28, 2.8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(c.step.size, c.size);
        EXPECT_EQ(c.step.lineHeight, c.lineHeight);
        EXPECT_NEAR(c.step.lineSpacing(), c.lineSpacing, 1e-12);
    }
    EXPECT_EQ(standard.xs.lineSpacing(), 1.6000000000000014);
    EXPECT_EQ((SednikTypography::Step{20, 20}.lineSpacing()), 0);
    EXPECT_EQ(SednikTypography{}, standard);
}

TEST(SednikTypography, fontsUseTheFamiliesOrTheSystemFont)
{
    const auto system = SednikTypography::compact();
    EXPECT_EQ(system.sans(system.base),
              (FontDescription{std::nullopt, 14, FontWeight::regular, FontDescription::Design::standard}));
    EXPECT_EQ(system.mono(system.sm, FontWeight::bold),
              (FontDescription{std::nullopt, 12.5, FontWeight::bold, FontDescription::Design::monospaced}));

    const auto named = SednikTypography::standard("Inter", "JetBrains Mono");
    EXPECT_EQ(named.sans(named.xl2, FontWeight::semibold),
              (FontDescription{"Inter", 24, FontWeight::semibold, FontDescription::Design::standard}));
    EXPECT_EQ(named.mono(named.xs).family, "JetBrains Mono");
}

TEST(SednikTheme, defaultsAndPaletteForScheme)
{
    const auto& theme = SednikTheme::defaultTheme();
    const auto neutral = SednikBaseColor::neutral().theme();
    expectSameSpec(theme.light, neutral.light);
    expectSameSpec(theme.dark, neutral.dark);
    EXPECT_EQ(theme.radius, neutral.radius);
    EXPECT_EQ(theme.typography, neutral.typography);
    expectSameSpec(theme.light, SednikPaletteSpec::neutralLight());
    EXPECT_EQ(theme.radius.base, 10);
    EXPECT_EQ(theme.typography, SednikTypography::standard());

    const SednikTheme zinc{SednikPaletteSpec::zincLight(), SednikPaletteSpec::zincDark()};
    const auto dark = zinc.palette(ColorScheme::dark);
    EXPECT_TRUE(dark.isDark);
    EXPECT_EQ(dark.background, SednikPaletteSpec::zincDark().background.color());
    const auto light = zinc.palette(ColorScheme::light);
    EXPECT_FALSE(light.isDark);
    EXPECT_EQ(light.background, SednikPaletteSpec::zincLight().background.color());
    EXPECT_EQ(light.primary, SednikPaletteSpec::zincLight().primary.color());
}

TEST(SednikShadow, presets)
{
    const struct
    {
        const SednikShadow& shadow;
        double opacity, radius, y;
    } cases[] = {
        {SednikShadow::xs(), 0.05, 1, 1},  {SednikShadow::sm(), 0.1, 1.5, 1},   {SednikShadow::md(), 0.1, 3, 2},
        {SednikShadow::lg(), 0.1, 7.5, 5}, {SednikShadow::xl(), 0.1, 12.5, 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.shadow, (SednikShadow{Color::black(c.opacity), c.radius, 0, c.y}));
}

TEST(Space, fourPointGrid)
{
    static_assert(Space::px == 1 && Space::x0_5 == 2 && Space::x2_5 == 10 && Space::x3_5 == 14);
    EXPECT_EQ(Space::step(0), 0);
    EXPECT_EQ(Space::step(2.5), Space::x2_5);
    EXPECT_EQ(Space::step(24), Space::x24);
    EXPECT_EQ(Space::x24, 96);
    EXPECT_EQ(Space::step(16), Space::x16);
}

} // namespace
} // namespace tarnwick::design

#include "design/TarnwickPalette.h"

#include "DesignPrinters.h"
#include "design/TarnwickStyle.h"
#include "limits/LimitThresholds.h"

#include <gtest/gtest.h>
#include <limits>

namespace tarnwick::design {
namespace {

using limits::ProviderGlyph;
using limits::ProviderIdentity;
using limits::ProviderKind;

ProviderIdentity catalogue(const char* colorHex)
{
    return {"openrouter", "OpenRouter", colorHex, ProviderGlyph::letter, std::nullopt};
}

TEST(TarnwickPalette, resolveAndFixedValues)
{
    const auto& dark = TarnwickPalette::dark();
    const auto& light = TarnwickPalette::light();
    EXPECT_EQ(TarnwickPalette::resolve(ColorScheme::dark).background, dark.background);
    EXPECT_EQ(TarnwickPalette::resolve(ColorScheme::light).background, light.background);

    EXPECT_EQ(dark.background, (Color{0.051, 0.051, 0.055, 1}));
    EXPECT_EQ(dark.surface, Color::white(0.045));
    EXPECT_EQ(light.yoursChip, Color::black(0.07));
    EXPECT_EQ(dark.codexGradient[1], (Color{0.18, 0.42, 1.0, 1}));
    EXPECT_EQ(light.critical, (Color{0.878, 0.176, 0.125, 1}));
    EXPECT_EQ(light.chartCodex, light.codex);
    EXPECT_EQ(light.claudeGradient[1], light.claude);
}

TEST(TarnwickPalette, accentsAndGradientsByProvider)
{
    const auto& p = TarnwickPalette::dark();
    EXPECT_EQ(p.accent(ProviderKind::codex), p.codex);
    EXPECT_EQ(p.accent(ProviderKind::claude), p.claude);
    EXPECT_EQ(p.accent(std::nullopt), p.secondary);
    EXPECT_EQ(p.chartAccent(ProviderKind::claude), p.chartClaude);
    EXPECT_EQ(p.chartAccent(std::nullopt), p.secondary);

    // A kind wins over the colour text.
    auto codexWithOtherColour = ProviderIdentity::codex();
    codexWithOtherColour.colorHex = "00FF00";
    EXPECT_EQ(p.accent(codexWithOtherColour), p.codex);
    EXPECT_EQ(p.gradient(codexWithOtherColour), p.gradient(ProviderKind::codex));
    EXPECT_EQ(p.accent(catalogue("4C8DFF")), (Color{0x4C / 255.0, 0x8D / 255.0, 0xFF / 255.0, 1}));
    EXPECT_EQ(p.accent(catalogue("nope")), p.secondary);

    EXPECT_EQ(p.gradient(ProviderKind::claude).colors, (std::vector{p.claudeGradient[0], p.claudeGradient[1]}));
    EXPECT_EQ(p.gradient(std::nullopt).colors, (std::vector{p.secondary, p.secondary}));
    const Color teal{0, 0.5, 0.5, 1};
    EXPECT_EQ(p.gradient(catalogue("008080")).colors.size(), 2u);
    EXPECT_NEAR(p.gradient(catalogue("008080")).colors[0].alpha, 0.85, 1e-12);
    EXPECT_NEAR(p.gradient(catalogue("008080")).colors[1].green, teal.green, 0.01);
    EXPECT_EQ(p.gradient(catalogue("ZZZZZZ")).colors, (std::vector{p.secondary.opacity(0.85), p.secondary}));
}

TEST(TarnwickPalette, urgencyByRemainingPercent)
{
    const auto& p = TarnwickPalette::light();
    const Color neutral{0.5, 0.5, 0.5, 1};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        std::optional<double> remaining;
        std::optional<Color> neutral;
        Color expected;
    } cases[] = {
        {std::nullopt, neutral, p.secondary},
        {-5, std::nullopt, p.critical},
        {0, neutral, p.critical},
        {10, neutral, p.critical},
        {10.5, neutral, p.warn},
        {25, neutral, p.warn},
        {25.01, neutral, neutral},
        {25.01, std::nullopt, p.good},
        {100, std::nullopt, p.good},
        {nan, std::nullopt, p.good},
    };
    for (const auto& c : cases)
        EXPECT_EQ(p.urgency(c.remaining, c.neutral), c.expected) << c.remaining.value_or(-1);
    EXPECT_EQ(limits::cautionRemaining, 25.0);
    EXPECT_EQ(limits::criticalRemaining, 10.0);
}

// Every colour texts are drawn in, in both schemes, on the background and on a card: the plain
// text roles as they are, status and accent colours (and a provider's own colour) through ink().
TEST(TarnwickPalette, everyTextStyleReadsInBothSchemes)
{
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        const auto p = TarnwickPalette::resolve(scheme);
        const struct
        {
            const char* style;
            Color ink;
        } styles[] = {
            {"text", p.text},
            {"secondary", p.secondary},
            {"tertiary", p.tertiary},
            {"codex", p.ink(p.codex)},
            {"claude", p.ink(p.claude)},
            {"valueViolet", p.ink(p.valueViolet)},
            {"planGold", p.ink(p.planGold)},
            {"good", p.ink(p.good)},
            {"warn", p.ink(p.warn)},
            {"critical", p.ink(p.critical)},
            {"provider yellow", p.ink(*Color::fromHex("FFE600"))},
            {"provider navy", p.ink(*Color::fromHex("101040"))},
        };
        for (const auto& style : styles) {
            SCOPED_TRACE(std::string(scheme == ColorScheme::dark ? "dark " : "light ") + style.style);
            for (const Color& ground : {p.background, p.card()})
                EXPECT_GE(Color::contrast(style.ink.over(ground), ground), TarnwickPalette::textContrast);
        }
    }
}

TEST(TarnwickPalette, inkKeepsWhatReadsAndChangesTheRestLeast)
{
    const auto& dark = TarnwickPalette::dark();
    const auto& light = TarnwickPalette::light();
    EXPECT_EQ(dark.ink(dark.warn), dark.warn);
    EXPECT_EQ(light.ink(light.text), light.text);
    // Light warn is too pale to read: darker, not black, and no darker than it needs to be.
    const Color warn = light.ink(light.warn);
    EXPECT_LT(warn.luminance(), light.warn.luminance());
    EXPECT_GT(Color::contrast(warn, light.text), 1.5);
    EXPECT_LT(Color::contrast(warn.over(light.card()), light.card()), TarnwickPalette::textContrast + 0.3);
    EXPECT_EQ(light.ink(warn), warn);
}

TEST(TarnwickStyle, themeIsZincCompactWithRadiusNine)
{
    const auto& theme = TarnwickStyle::theme();
    for (const auto& role : SednikPaletteSpec::roles()) {
        EXPECT_EQ(theme.light.*role.field, SednikPaletteSpec::zincLight().*role.field) << role.cssName;
        EXPECT_EQ(theme.dark.*role.field, SednikPaletteSpec::zincDark().*role.field) << role.cssName;
    }
    EXPECT_EQ(theme.radius.base, 9);
    EXPECT_EQ(theme.radius.sm(), 5);
    EXPECT_EQ(theme.typography, SednikTypography::compact());
    EXPECT_FALSE(theme.typography.sansFamily);
    EXPECT_EQ(&TarnwickStyle::theme(), &theme);
}

} // namespace
} // namespace tarnwick::design

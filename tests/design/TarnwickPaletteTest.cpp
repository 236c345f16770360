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

// Every colour texts are drawn in, in both schemes, on every ground they are drawn on: the plain
// text roles as they are on the background and a card; every colour through ink() on the grounds
// that need it (a tile's fill, a stale card faded to 0.82, the notice tint inside it, large text).
TEST(TarnwickPalette, everyTextStyleReadsOnEveryGroundInBothSchemes)
{
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        const auto p = TarnwickPalette::resolve(scheme);
        const struct
        {
            const char* style;
            Color color;
            bool readsAsItIs; // drawn without ink() on the background and cards
        } styles[] = {
            {"text", p.text, true},
            {"secondary", p.secondary, true},
            {"tertiary", p.tertiary, true},
            {"codex", p.codex, false},
            {"claude", p.claude, false},
            {"valueViolet", p.valueViolet, false},
            {"planGold", p.planGold, false},
            {"good", p.good, false},
            {"warn", p.warn, false},
            {"critical", p.critical, false},
            {"provider yellow", *Color::fromHex("FFE600"), false},
            {"provider navy", *Color::fromHex("101040"), false},
        };
        const struct
        {
            const char* name;
            InkGround ground;
            double needed;
        } grounds[] = {
            {"background and card", {}, TarnwickPalette::textContrast},
            {"tile", {.fill = p.surface}, TarnwickPalette::textContrast},
            {"stale card", {.fill = p.surface, .opacity = 0.82}, TarnwickPalette::textContrast},
            {"notice in a stale card", {.fill = p.warn.opacity(0.1).over(p.surface), .opacity = 0.82},
             TarnwickPalette::textContrast},
            {"large", {.large = true}, TarnwickPalette::largeTextContrast},
        };
        for (const auto& style : styles) {
            for (const auto& ground : grounds) {
                SCOPED_TRACE(std::string(scheme == ColorScheme::dark ? "dark " : "light ") + style.style + " on " +
                             ground.name);
                EXPECT_GE(p.contrast(p.ink(style.color, ground.ground), ground.ground), ground.needed);
            }
            if (style.readsAsItIs)
                EXPECT_GE(p.contrast(style.color), TarnwickPalette::textContrast) << style.style;
        }
    }
}

// The grounds are measured where the text is drawn: a fade lets the background through text and
// fill alike, and a fill under the text counts.
TEST(TarnwickPalette, contrastMeasuresTheGroundAsDrawn)
{
    const auto& light = TarnwickPalette::light();
    const Color black = Color::black();
    // Black over the light background: close to the full 21:1 less the background's grey.
    EXPECT_NEAR(light.contrast(black), Color::contrast(black, light.card()), 1e-9);
    const double faded = light.contrast(black, {.opacity = 0.5});
    const Color halfBlack = black.opacity(0.5).over(light.background);
    EXPECT_NEAR(faded, std::min(Color::contrast(halfBlack, light.background),
                                Color::contrast(black.opacity(0.5).over(light.card()), light.card())),
                1e-9);
    // A dark fill under light text raises its contrast.
    const Color white = Color::white();
    EXPECT_GT(light.contrast(white, {.fill = black}), 15);
    EXPECT_LT(light.contrast(white), 1.2);
    // Large text is darkened less: it needs 3:1, not 4.5:1.
    const Color largeWarn = light.ink(light.warn, {.large = true});
    EXPECT_GE(light.contrast(largeWarn), TarnwickPalette::largeTextContrast);
    EXPECT_LT(light.contrast(largeWarn), TarnwickPalette::textContrast);
    EXPECT_GT(largeWarn.luminance(), light.ink(light.warn).luminance());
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

#include "design/SednikPaletteSpec.h"

#include "DesignPrinters.h"
#include "design/SednikBaseColor.h"

#include <cmath>
#include <gtest/gtest.h>
#include <ostream>
#include <set>
#include <string>
#include <unordered_set>

namespace tarnwick::design {

namespace {

struct NamedSpec
{
    const char* name;
    const SednikPaletteSpec& spec;
};

std::vector<NamedSpec> builtIns()
{
    return {
        {"neutralLight", SednikPaletteSpec::neutralLight()}, {"neutralDark", SednikPaletteSpec::neutralDark()},
        {"zincLight", SednikPaletteSpec::zincLight()},       {"zincDark", SednikPaletteSpec::zincDark()},
        {"stoneLight", SednikPaletteSpec::stoneLight()},     {"stoneDark", SednikPaletteSpec::stoneDark()},
        {"grayLight", SednikPaletteSpec::grayLight()},       {"grayDark", SednikPaletteSpec::grayDark()},
        {"slateLight", SednikPaletteSpec::slateLight()},     {"slateDark", SednikPaletteSpec::slateDark()},
    };
}

// Specifications have no equality of their own: compare role by role.
void expectSameSpec(const SednikPaletteSpec& actual, const SednikPaletteSpec& expected)
{
    for (const auto& role : SednikPaletteSpec::roles())
        EXPECT_EQ(actual.*role.field, expected.*role.field) << role.cssName;
}

void expectNear(const Color& actual, const Color& expected)
{
    EXPECT_NEAR(actual.red, expected.red, 1e-9);
    EXPECT_NEAR(actual.green, expected.green, 1e-9);
    EXPECT_NEAR(actual.blue, expected.blue, 1e-9);
    EXPECT_EQ(actual.alpha, expected.alpha);
}

TEST(SednikPaletteSpec, rolesAreTheThirtyTwoCssProperties)
{
    const auto& roles = SednikPaletteSpec::roles();
    ASSERT_EQ(roles.size(), 32u);
    ASSERT_EQ(SednikPalette::roles().size(), 32u);
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < roles.size(); ++i) {
        names.insert(roles[i].cssName);
        EXPECT_EQ(roles[i].cssName, SednikPalette::roles()[i].cssName);
    }
    EXPECT_EQ(names.size(), 32u);
    EXPECT_EQ(roles.front().cssName, "background");
    EXPECT_EQ(roles[15].cssName, "destructive-foreground");
    EXPECT_EQ(roles[19].cssName, "chart-1");
    EXPECT_EQ(roles.back().cssName, "sidebar-ring");
}

TEST(SednikPaletteSpec, everyBuiltInResolvesToValidColours)
{
    for (const auto& [name, spec] : builtIns()) {
        SCOPED_TRACE(name);
        for (const bool dark : {false, true}) {
            const auto palette = spec.resolved(dark);
            EXPECT_EQ(palette.isDark, dark);
            for (const auto& role : SednikPalette::roles()) {
                const Color c = palette.*role.field;
                for (const double channel : {c.red, c.green, c.blue, c.alpha}) {
                    EXPECT_TRUE(std::isfinite(channel)) << role.cssName;
                    EXPECT_GE(channel, 0) << role.cssName;
                    EXPECT_LE(channel, 1) << role.cssName;
                }
            }
            // No table names it: the built-in white.
            expectNear(palette.destructiveForeground, {1, 1, 1, 1});
        }
    }
}

TEST(SednikPaletteSpec, builtInsHoldTheirTables)
{
    const struct
    {
        OKLCH actual;
        OKLCH expected;
    } cases[] = {
        {SednikPaletteSpec::neutralLight().foreground, {0.145, 0, 0}},
        {SednikPaletteSpec::neutralLight().destructive, {0.577, 0.245, 27.325}},
        {SednikPaletteSpec::zincDark().background, {0.141, 0.005, 285.823}},
        {SednikPaletteSpec::zincLight().ring, {0.705, 0.015, 286.067}},
        {SednikPaletteSpec::stoneLight().primaryForeground, {0.985, 0.001, 106.423}},
        {SednikPaletteSpec::stoneDark().chart5, {0.268, 0.007, 34.298}},
        {SednikPaletteSpec::grayLight().chart2, {0.6, 0.118, 184.704}},
        {SednikPaletteSpec::grayDark().chart1, {0.488, 0.243, 264.376}},
        {SednikPaletteSpec::slateLight().chart4, {0.828, 0.189, 84.429}},
        {SednikPaletteSpec::slateDark().sidebarPrimary, {0.488, 0.243, 264.376}},
        {SednikPaletteSpec::slateDark().ring, {0.551, 0.027, 264.364}},
        {SednikPaletteSpec::neutralDark().destructive, {0.704, 0.191, 22.216}},
        {SednikPaletteSpec::neutralDark().border, {1, 0, 0, 0.1}},
        {SednikPaletteSpec::neutralDark().input, {1, 0, 0, 0.15}},
        {SednikPaletteSpec::neutralDark().sidebarBorder, {1, 0, 0, 0.1}},
        {SednikPaletteSpec::grayDark().destructiveForeground, {1, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected);

    const auto dark = SednikPaletteSpec::neutralDark().resolved(true);
    expectNear(dark.border, Color::white(0.1));
    expectNear(dark.input, Color::white(0.15));
    expectNear(dark.sidebarBorder, Color::white(0.1));
    EXPECT_EQ(SednikPaletteSpec::neutralLight().destructive.hexString(), "#E7000B");
}

TEST(SednikPaletteSpec, cssVarsReplaceReadableValuesOverTheFallback)
{
    // Without a fallback, the built-in defaults: neutralLight.
    expectSameSpec(SednikPaletteSpec::fromCssVars({}), SednikPaletteSpec::neutralLight());
    expectSameSpec(SednikPaletteSpec::fromCssVars({}, SednikPaletteSpec::zincDark()), SednikPaletteSpec::zincDark());

    auto expected = SednikPaletteSpec::zincDark();
    expected.primary = OKLCH::fromRgb(1, 0, 0);
    expectSameSpec(SednikPaletteSpec::fromCssVars({{"primary", "#ff0000"}}, SednikPaletteSpec::zincDark()), expected);

    // Unreadable values and names that are not exactly a role leave the fallback.
    const SednikPaletteSpec::CssVars ignored{
        {"primary", "red"}, {"--background", "#ff0000"}, {"Background", "#ff0000"}, {"unknown", "#ff0000"}};
    expectSameSpec(SednikPaletteSpec::fromCssVars(ignored, SednikPaletteSpec::zincDark()),
                   SednikPaletteSpec::zincDark());

    const auto mixed = SednikPaletteSpec::fromCssVars(
        {{"chart-3", "hsl(0 100% 50%)"}, {"sidebar-ring", "oklch(0.5 0.1 120 / 50%)"}, {"ring", "OKLCH(0.5 0 0)"}});
    EXPECT_EQ(mixed.chart3, OKLCH::fromHsl("hsl(0 100% 50%)"));
    EXPECT_EQ(mixed.sidebarRing, (OKLCH{0.5, 0.1, 120, 0.5}));
    EXPECT_EQ(mixed.ring, SednikPaletteSpec::neutralLight().ring);
}

TEST(SednikPaletteSpec, readsCustomPropertiesFromCssText)
{
    const auto fallback = SednikPaletteSpec::slateLight();
    auto twoSlots = fallback;
    twoSlots.background = {1, 0, 0};
    twoSlots.primary = *OKLCH::fromHex("#3b82f6");

    const auto root =
        SednikPaletteSpec::fromCss(":root {\n  --background: oklch(1 0 0);\n  --primary: #3b82f6;\n}\n", fallback);
    ASSERT_TRUE(root);
    expectSameSpec(*root, twoSlots);

    // Without a fallback, the built-in defaults elsewhere.
    auto overDefaults = SednikPaletteSpec::neutralLight();
    overDefaults.primary = twoSlots.primary;
    const auto noFallback = SednikPaletteSpec::fromCss("--primary:#3b82f6");
    ASSERT_TRUE(noFallback);
    expectSameSpec(*noFallback, overDefaults);

    // A declaration after a selector on the same line is part of the selector's piece.
    auto sameLine = SednikPaletteSpec::fromCss(":root { --primary: #3b82f6;\n --ring: #fff;\n}", fallback);
    ASSERT_TRUE(sameLine);
    EXPECT_EQ(sameLine->primary, fallback.primary);
    EXPECT_EQ(sameLine->ring, OKLCH::fromRgb(1, 1, 1));

    // The later of two declarations wins.
    const auto twice =
        SednikPaletteSpec::fromCss(":root {\n--primary: #ff0000;\n}\n.dark {\n--primary: #00ff00;\n}\n", fallback);
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->primary, OKLCH::fromRgb(0, 1, 0));

    // Carriage-return line ends: a piece starting with the pair is skipped; the first declaration
    // and those after ";" on the same line are read.
    const auto crlf =
        SednikPaletteSpec::fromCss("--primary: #ff0000; --ring: #00ff00;\r\n--accent: #0000ff;", fallback);
    ASSERT_TRUE(crlf);
    EXPECT_EQ(crlf->primary, OKLCH::fromRgb(1, 0, 0));
    EXPECT_EQ(crlf->ring, OKLCH::fromRgb(0, 1, 0));
    EXPECT_EQ(crlf->accent, fallback.accent);

    // Pieces without a name, a value or a colon are skipped.
    for (const char* css : {"", "body { color: red; }", ":root {\n}\n", "--: #fff; --primary:; --ring", "  -- :x"})
        EXPECT_FALSE(SednikPaletteSpec::fromCss(css, fallback)) << css;
    EXPECT_TRUE(SednikPaletteSpec::fromCss("\u3000--x: y"));
}

TEST(SednikBaseColor, listLookupAndIdentity)
{
    const auto& all = SednikBaseColor::all();
    ASSERT_EQ(all.size(), 5u);
    const char* ids[] = {"neutral", "zinc", "stone", "gray", "slate"};
    const char* names[] = {"Neutral", "Zinc", "Stone", "Gray", "Slate"};
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].id, ids[i]);
        EXPECT_EQ(all[i].name, names[i]);
    }
    expectSameSpec(SednikBaseColor::stone().light, SednikPaletteSpec::stoneLight());
    expectSameSpec(SednikBaseColor::stone().dark, SednikPaletteSpec::stoneDark());

    EXPECT_EQ(SednikBaseColor::named("zinc").id, "zinc");
    for (const std::optional<std::string_view> id :
         {std::optional<std::string_view>{"Zinc"}, std::optional<std::string_view>{"teal"},
          std::optional<std::string_view>{}})
        EXPECT_EQ(SednikBaseColor::named(id).id, "neutral");

    const SednikBaseColor a{"custom", "A", SednikPaletteSpec::zincLight(), SednikPaletteSpec::zincDark()};
    const SednikBaseColor b{"custom", "B", SednikPaletteSpec::slateLight(), SednikPaletteSpec::slateDark()};
    EXPECT_EQ(a, b);
    EXPECT_NE(a, SednikBaseColor::zinc());
    const std::unordered_set<SednikBaseColor> set{a, b, SednikBaseColor::zinc()};
    EXPECT_EQ(set.size(), 2u);
}

} // namespace
} // namespace tarnwick::design

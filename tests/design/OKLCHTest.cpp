#include "design/OKLCH.h"

#include "DesignPrinters.h"
#include "fakes/TempHome.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <unordered_set>

namespace tarnwick::design {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double tolerance = 1e-9;

// Expected values from an independent computation with the published OKLab matrices.
TEST(OKLCH, convertsToSrgbClippingEachChannel)
{
    const struct
    {
        OKLCH colour;
        double r, g, b;
        const char* hex;
    } cases[] = {
        {{1, 0, 0}, 1, 1, 1, "#FFFFFF"},
        {{0, 0, 0}, 0, 0, 0, "#000000"},
        {{0.145, 0, 0}, 0.039388235000, 0.039388235000, 0.039388235000, "#0A0A0A"},
        {{0.1, 0, 0}, 0.012920000000, 0.012920000000, 0.012920000000, "#030303"}, // linear segment
        {{0.5, 0.1, 120}, 0.361220406307, 0.420355548819, 0.128558909176, "#5C6B21"},
        {{0.488, 0.243, 264.376}, 0.077907783465, 0.279135173060, 0.901774417550, "#1447E6"},
        {{0.985, 0.002, 247.839}, 0.976394229269, 0.980992170174, 0.985589520213, "#F9FAFB"},
        // Outside the gamut: negative green, red above 1, negative blue, two channels negative.
        {{0.577, 0.245, 27.325}, 0.906457562711, 0, 0.042214552702, "#E7000B"},
        {{0.704, 0.191, 22.216}, 1, 0.391152717289, 0.403856795196, "#FF6467"},
        {{0.646, 0.222, 41.116}, 0.960705487206, 0.288190738703, 0, "#F54900"},
        {{0.7, 0.4, 150}, 0, 0.838654092489, 0, "#00D600"},
        // The hue is used as given: 390 and -330 are 30.
        {{0.6, 0.15, 30}, 0.792043559993, 0.340794043153, 0.278865011456, "#CA5747"},
        {{0.6, 0.15, 390}, 0.792043559993, 0.340794043153, 0.278865011456, "#CA5747"},
        {{0.6, 0.15, -330}, 0.792043559993, 0.340794043153, 0.278865011456, "#CA5747"},
        // Lightness beyond white and non-finite components.
        {{2, 0, 0}, 1, 1, 1, "#FFFFFF"},
        {{nan, 0, 0}, 0, 0, 0, "#000000"},
        {{0.5, std::numeric_limits<double>::infinity(), 0}, 0, 0, 0, "#000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.colour));
        const auto rgb = c.colour.srgb();
        EXPECT_NEAR(rgb[0], c.r, tolerance);
        EXPECT_NEAR(rgb[1], c.g, tolerance);
        EXPECT_NEAR(rgb[2], c.b, tolerance);
        EXPECT_EQ(c.colour.hexString(), c.hex);
        const Color color = c.colour.color();
        EXPECT_EQ(color, (Color{rgb[0], rgb[1], rgb[2], 1}));
    }
}

TEST(OKLCH, intermediateCoordinatesAreUnclamped)
{
    const OKLCH outside{0.7, 0.4, 150, 0.3};
    const auto lab = outside.oklab();
    EXPECT_DOUBLE_EQ(lab[0], 0.7);
    EXPECT_NEAR(lab[1], 0.4 * std::cos(150 * M_PI / 180), 1e-15);
    EXPECT_NEAR(lab[2], 0.2, 1e-15);
    const auto linear = outside.linearSrgb();
    EXPECT_NEAR(linear[0], -0.323181071982, tolerance);
    EXPECT_NEAR(linear[1], 0.671430048646, tolerance);
    EXPECT_NEAR(linear[2], -0.087294173552, tolerance);
    EXPECT_EQ(outside.color().alpha, 0.3);
    EXPECT_EQ(Color::oklch(0.7, 0.4, 150, 0.3), outside.color());
}

TEST(OKLCH, fromRgbClampsDecodesAndKeepsAlpha)
{
    const struct
    {
        double r, g, b, alpha;
        OKLCH expected;
    } cases[] = {
        {1, 0, 0, 1, {0.627955360615, 0.257683307736, 29.233885192343}},
        {0, 1, 0, 1, {0.866439611536, 0.294827240337, 142.495338887810}},
        {0, 0, 1, 1, {0.452013718385, 0.313214371665, 264.052020638055}},
        {0.02, 0.5, 0.9, 1, {0.596589322720, 0.179509108901, 252.508185041625}},
        {0.3, 0.55, 1.0, 0.25, {0.656483898645, 0.182890657320, 261.091520463825, 0.25}},
        {1.5, -0.2, 0, 1.7, {0.627955360615, 0.257683307736, 29.233885192343, 1.7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.expected));
        const auto v = OKLCH::fromRgb(c.r, c.g, c.b, c.alpha);
        EXPECT_NEAR(v.l, c.expected.l, tolerance);
        EXPECT_NEAR(v.c, c.expected.c, tolerance);
        EXPECT_NEAR(v.h, c.expected.h, 1e-7);
        EXPECT_EQ(v.alpha, c.expected.alpha);
    }

    // A grey keeps whatever hue its vanishing a and b give.
    const auto white = OKLCH::fromRgb(1, 1, 1);
    EXPECT_NEAR(white.l, 1, 1e-8);
    EXPECT_LT(white.c, 1e-7);
    EXPECT_NEAR(white.h, 89.88, 0.01);
    EXPECT_TRUE(std::isnan(OKLCH::fromRgb(nan, 0, 0).l));
}

// The ten-decimal matrices are inverses only to about 1e-8.
TEST(OKLCH, srgbRoundTrips)
{
    for (const OKLCH v : {OKLCH{0.5, 0.1, 120}, OKLCH{0.488, 0.243, 264.376}, OKLCH{0.8, 0.05, 10}}) {
        SCOPED_TRACE(::testing::PrintToString(v));
        const auto rgb = v.srgb();
        const auto back = OKLCH::fromRgb(rgb[0], rgb[1], rgb[2]);
        EXPECT_NEAR(back.l, v.l, 1e-7);
        EXPECT_NEAR(back.c, v.c, 1e-7);
        EXPECT_NEAR(back.h, v.h, 1e-4);
    }
}

TEST(OKLCH, readsCssText)
{
    const struct
    {
        const char* text;
        std::optional<OKLCH> expected;
    } cases[] = {
        {"oklch(0.5 0.1 120)", OKLCH{0.5, 0.1, 120}},
        {"oklch(0.5,0.1,120)", OKLCH{0.5, 0.1, 120}},
        {"oklch(0.5, 0.1,  120 )", OKLCH{0.5, 0.1, 120}},
        {" \t OKLCH(50% 100% 0.5turn / 25%)\r\n", OKLCH{0.5, 0.4, 180, 0.25}},
        {"oklch(1 0 0 / 10%)", OKLCH{1, 0, 0, 0.1}},
        {"oklch(1 0 0 / 0.15)", OKLCH{1, 0, 0, 0.15}},
        {"oklch(1 0 0 / none)", OKLCH{1, 0, 0, 0}},
        {"oklch(none none none)", OKLCH{0, 0, 0, 1}},
        {"oklch(NONE 0 0)", OKLCH{0, 0, 0, 1}},
        {"oklch(0.5 0.1 100grad)", OKLCH{0.5, 0.1, 90}},
        {"oklch(0.5 0.1 1rad)", OKLCH{0.5, 0.1, 57.29577951308232}},
        {"oklch(0.5 0.1 1RAD)", OKLCH{0.5, 0.1, 57.29577951308232}},
        {"oklch(0.5 0.1 50%)", OKLCH{0.5, 0.1, 50}},
        {"oklch(0.5 0.1 -30)", OKLCH{0.5, 0.1, -30}},
        {"oklch(0.5 0.1 400deg)", OKLCH{0.5, 0.1, 400}},
        {"oklch(1e-1 +.5 0x1p3)", OKLCH{0.1, 0.5, 8}},
        {"oklch(\t0.5 0.1 120)", OKLCH{0.5, 0.1, 120}},
        {"oklch(0.5 0.1)", std::nullopt},
        {"oklch(0.5 0.1 120 1)", std::nullopt},
        {"oklch(0.5 0.1 120 /)", std::nullopt},
        {"oklch(0.5 0.1 120 /  )", std::nullopt},
        {"oklch(0.5 0.1 120 / 50% / 1)", std::nullopt},
        {"oklch (0.5 0.1 120)", std::nullopt},
        {"oklch(50 % 0.1 120)", std::nullopt},
        {"oklch(0.5 0.1 deg)", std::nullopt},
        {"oklch(0.5 0.1 120deg2)", std::nullopt},
        {"oklch(0.5 0.1 120", std::nullopt},
        {"oklch(0.5 0.1 120)x", std::nullopt},
        {"oklch(0.5 0.1 120 /\v0.5)", std::nullopt}, // a number never starts with white space
        {"oklch()", std::nullopt},
        {"rgb(1 0 0)", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OKLCH::fromCss(c.text), c.expected) << c.text;

    // Not a number, then black.
    const auto unknown = OKLCH::fromCss("oklch(nan 0 0)");
    ASSERT_TRUE(unknown);
    EXPECT_TRUE(std::isnan(unknown->l));
    EXPECT_EQ(unknown->hexString(), "#000000");
}

TEST(OKLCH, readsHexText)
{
    const auto white = OKLCH::fromRgb(1, 1, 1);
    const struct
    {
        const char* text;
        std::optional<OKLCH> expected;
    } cases[] = {
        {"#fff", white},
        {"#FFFFFF", white},
        {" \t#fFfFfF\u2009", white},
        {"#FF000080", OKLCH::fromRgb(1, 0, 0, 128.0 / 255)},
        {"#3b82f6", OKLCH::fromRgb(0x3b / 255.0, 0x82 / 255.0, 0xf6 / 255.0)},
        {"#ffff", std::nullopt},
        {"#fffff", std::nullopt},
        {"#fffffff", std::nullopt},
        {"ffffff", std::nullopt},
        {"#ggg", std::nullopt},
        {"# fff", std::nullopt},
        {"#", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OKLCH::fromHex(c.text), c.expected) << c.text;
    EXPECT_EQ(OKLCH::fromHex("#FF000080")->alpha, 0.5019607843137255);
}

TEST(OKLCH, readsHslText)
{
    const OKLCH red{0.627955360615, 0.257683307736, 29.233885192343};
    const OKLCH darkGreen{0.518287479786, 0.176359974004, 142.495338887810};
    const struct
    {
        const char* text;
        std::optional<OKLCH> expected;
    } cases[] = {
        {"hsl(0 100% 50%)", red},
        {"0 100% 50%", red},
        {"  HSL(0, 100%, 50%)  ", red},
        {"hsl(0 200% 50%)", red}, // saturation is not clamped; the channels are
        {"hsl(120 100% 25%)", darkGreen},
        {"hsl(480 100% 25%)", darkGreen},
        {"hsl(-240 100% 25%)", darkGreen},
        {"210 40% 98%", OKLCH{0.983834458099, 0.003481204998, 247.858296420254}},
        {"hsl(300 50% 40% / 0.25)", OKLCH{0.509022097114, 0.181128657131, 327.835960011675, 0.25}},
        {"hsl(120deg 100% 50%)", std::nullopt},
        {"hsl(0 100%)", std::nullopt},
        {"hsl(0 100% 50% 1)", std::nullopt},
        {"hsl(0 100% 50% /)", std::nullopt},
        {"hsl(0 100% 50% / x)", std::nullopt},
        {"hsla(0 100% 50%)", std::nullopt},
        {"0 100% 50%\n", std::nullopt}, // only horizontal space is trimmed here
        {"red", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto v = OKLCH::fromHsl(c.text);
        ASSERT_EQ(v.has_value(), c.expected.has_value());
        if (!v)
            continue;
        EXPECT_NEAR(v->l, c.expected->l, tolerance);
        EXPECT_NEAR(v->c, c.expected->c, tolerance);
        EXPECT_NEAR(v->h, c.expected->h, 1e-7);
        EXPECT_EQ(v->alpha, c.expected->alpha);
    }

    const auto grey = OKLCH::fromHsl("hsl(0 0% 50% / 50%)");
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->alpha, 0.5);
    for (const double channel : grey->srgb())
        EXPECT_NEAR(channel, 0.5, 1e-6);
}

TEST(OKLCH, themeValueChoosesTheReaderByItsStart)
{
    EXPECT_EQ(OKLCH::fromThemeValue("oklch(1 0 0)"), (OKLCH{1, 0, 0}));
    EXPECT_EQ(OKLCH::fromThemeValue("\u00A0 oklch(1 0 0)"), (OKLCH{1, 0, 0}));
    EXPECT_EQ(OKLCH::fromThemeValue("OKLCH(1 0 0)"), std::nullopt); // goes to the HSL reader
    EXPECT_EQ(OKLCH::fromThemeValue("#fff"), OKLCH::fromRgb(1, 1, 1));
    EXPECT_EQ(OKLCH::fromThemeValue("0 100% 50%"), OKLCH::fromHsl("0 100% 50%"));
    EXPECT_EQ(OKLCH::fromThemeValue("red"), std::nullopt);
    EXPECT_EQ(OKLCH::fromThemeValue(""), std::nullopt);
}

// Numbers are read the same when the process uses a decimal comma.
TEST(OKLCH, readsNumbersWhateverTheProcessLocale)
{
    const char* german = "de_DE.UTF-8";
    testing::TempHome dir;
    if (std::setlocale(LC_NUMERIC, german) == nullptr) {
        const std::string command = "localedef -i de_DE -f UTF-8 '" + (dir.path() / german).string() + "' 2>/dev/null";
        if (std::system(command.c_str()) != 0)
            GTEST_SKIP() << "no German locale available";
        ::setenv("LOCPATH", dir.path().c_str(), 1);
        const bool set = std::setlocale(LC_NUMERIC, german) != nullptr;
        ::unsetenv("LOCPATH");
        if (!set)
            GTEST_SKIP() << "no German locale available";
    }
    ASSERT_EQ(std::strtod("0.5", nullptr), 0.0); // the process now stops at the point

    EXPECT_EQ(OKLCH::fromCss("oklch(0.5 0.125 1e1)"), (OKLCH{0.5, 0.125, 10}));
    EXPECT_EQ(OKLCH::fromHsl("0 100% 50% / 0.5")->alpha, 0.5);
    std::setlocale(LC_NUMERIC, "C");
}

TEST(OKLCH, opacityEqualityAndHashing)
{
    const OKLCH v{0.5, 0.1, 120, 0.8};
    EXPECT_EQ(v.opacity(0.5), (OKLCH{0.5, 0.1, 120, 0.4}));

    const OKLCH positiveZero{0.5, 0.0, 0.0};
    const OKLCH negativeZero{0.5, -0.0, -0.0};
    EXPECT_EQ(positiveZero, negativeZero);
    EXPECT_EQ(std::hash<OKLCH>{}(positiveZero), std::hash<OKLCH>{}(negativeZero));
    EXPECT_NE((OKLCH{nan, 0, 0}), (OKLCH{nan, 0, 0}));
    // Field order matters.
    EXPECT_NE(std::hash<OKLCH>{}(OKLCH{0.1, 0.2, 0}), std::hash<OKLCH>{}(OKLCH{0.2, 0.1, 0}));

    const std::unordered_set<OKLCH> set{positiveZero, negativeZero, v, v.opacity(0.5)};
    EXPECT_EQ(set.size(), 3u);
}

} // namespace
} // namespace tarnwick::design

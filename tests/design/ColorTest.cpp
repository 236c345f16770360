#include "design/Color.h"

#include "DesignPrinters.h"
#include "design/QtConversion.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace tarnwick::design {
namespace {

constexpr Color hexColor(unsigned value)
{
    return {((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0, 1};
}

TEST(Color, readsProviderColourText)
{
    const struct
    {
        const char* text;
        std::optional<Color> expected;
    } cases[] = {
        {"#4C8DFF", hexColor(0x4C8DFF)},
        {"4C8DFF", hexColor(0x4C8DFF)},
        {"##4C8DFF#", hexColor(0x4C8DFF)},
        {"4c8dff", hexColor(0x4C8DFF)},
        {"FF7A50", hexColor(0xFF7A50)},
        // Read like a hexadecimal scanner: it stops at the first non-digit and skips leading blanks.
        {"12ZZ34", hexColor(0x12)},
        {"0x12AB", hexColor(0x12AB)},
        {"  12AB", hexColor(0x12AB)},
        {"0xZZZZ", hexColor(0)},
        {"ZZ8DFF", std::nullopt},
        {"x12345", std::nullopt},
        {"      ", std::nullopt},
        {"4C8DF", std::nullopt},
        {"4C8DFF00", std::nullopt},
        {"#4C8D#F", hexColor(0x4C8D)}, // a "#" inside stays and stops the scanner
        {"", std::nullopt},
        {"###", std::nullopt},
        // Characters, not bytes: an accented letter is one, so is a CR LF pair.
        {"12345\u00E9", hexColor(0x12345)},
        {"12345e\u0301", hexColor(0x12345E)},
        {"1234\r\n", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Color::fromHex(c.text), c.expected) << c.text;
}

TEST(Color, opacityMultiplies)
{
    EXPECT_EQ(Color::white(0.8).opacity(0.5), Color::white(0.4));
    EXPECT_EQ(Color::black(), (Color{0, 0, 0, 1}));
}

TEST(Color, convertsToQColorClamped)
{
    const QColor red = toQColor({1, 0, 0, 0.5});
    EXPECT_TRUE(red.isValid());
    EXPECT_EQ(red.spec(), QColor::Rgb);
    EXPECT_EQ(red.red(), 255);
    EXPECT_EQ(red.green(), 0);
    EXPECT_NEAR(red.alphaF(), 0.5, 1e-4); // QColor keeps 16 bits a channel
    EXPECT_EQ(toQColor(hexColor(0x4C8DFF)), QColor(0x4C, 0x8D, 0xFF));

    const QColor wild = toQColor({1.5, -0.5, std::numeric_limits<double>::quiet_NaN(), 2});
    EXPECT_TRUE(wild.isValid());
    EXPECT_EQ(wild, QColor(255, 0, 0, 255));
}

} // namespace
} // namespace tarnwick::design

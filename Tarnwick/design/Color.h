#pragma once

// A colour in the sRGB colour space: gamma-encoded channels on the 0…1 scale and an opacity.
// Plain value; the Qt form comes from toQColor (QtConversion.h).
#include <cstdint>
#include <optional>
#include <string_view>

namespace tarnwick::design {

struct Color
{
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    static constexpr Color white(double opacity = 1) { return {1, 1, 1, opacity}; }
    static constexpr Color black(double opacity = 1) { return {0, 0, 0, opacity}; }
    // An opaque colour from 0xRRGGBB.
    static constexpr Color fromRgb(std::uint32_t rgb)
    {
        return {double((rgb >> 16) & 0xFF) / 255, double((rgb >> 8) & 0xFF) / 255, double(rgb & 0xFF) / 255, 1};
    }

    // The sRGB colour of an OKLCH value (OKLCH::color).
    static Color oklch(double l, double c, double h, double alpha = 1);

    // An opaque colour from a provider's six-digit colour text such as "4C8DFF" or "#4C8DFF".
    // Any run of '#' at either end is removed; exactly six characters must remain. They are read
    // like a scanner reads a hexadecimal number: leading white space skipped, an optional 0x,
    // then digits up to the first non-digit ("12ZZ34" reads as 0x12). Absent when no digit is read.
    static std::optional<Color> fromHex(std::string_view text);

    // A copy whose opacity is multiplied by the factor.
    constexpr Color opacity(double factor) const { return {red, green, blue, alpha * factor}; }

    // This colour painted over the other (its own opacity applied); opaque when the other is.
    Color over(const Color& below) const;
    // The relative luminance of the opaque colour, 0 for black to 1 for white.
    double luminance() const;
    // How far apart two opaque colours read, from 1 (the same) to 21 (black on white).
    static double contrast(const Color& a, const Color& b);

    bool operator==(const Color&) const = default;
};

} // namespace tarnwick::design

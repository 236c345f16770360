#pragma once

// A colour in the polar form of the OKLab space: lightness, chroma, hue in degrees and opacity.
// Read from CSS-style text (oklch, hexadecimal, HSL) and converted to sRGB, clipped channel by channel.
#include "design/Color.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::design {

struct OKLCH
{
    double l = 0;     // 0 black … 1 white
    double c = 0;     // 0 is a grey
    double h = 0;     // degrees; never normalised
    double alpha = 1; // 1 is opaque

    // From gamma-encoded sRGB on the 0…1 scale; channels are clamped (a NaN passes), the alpha is kept.
    static OKLCH fromRgb(double red, double green, double blue, double alpha = 1);

    // "oklch(L C H)" or "oklch(L C H / A)": any letter case, spaces or commas between components,
    // percentages (chroma 100% = 0.4), "none", hue units deg, grad, rad, turn. Absent when malformed.
    static std::optional<OKLCH> fromCss(std::string_view text);
    // "#rgb", "#rrggbb" or "#rrggbbaa".
    static std::optional<OKLCH> fromHex(std::string_view text);
    // "hsl(H S% L%)", "hsl(H S% L% / A)" or the bare "H S% L%"; the hue in plain degrees.
    static std::optional<OKLCH> fromHsl(std::string_view text);
    // Text starting with lower-case "oklch" goes to fromCss, with "#" to fromHex, anything else to fromHsl.
    static std::optional<OKLCH> fromThemeValue(std::string_view text);

    // A copy with the opacity multiplied by the factor.
    OKLCH opacity(double factor) const { return {l, c, h, alpha * factor}; }

    std::array<double, 3> oklab() const;      // (l, a, b)
    std::array<double, 3> linearSrgb() const; // (r, g, b), unclamped
    std::array<double, 3> srgb() const;       // (r, g, b), gamma-encoded, each in 0…1
    std::string hexString() const;            // "#RRGGBB" of srgb(); the alpha is not written
    Color color() const;                      // srgb() with opacity alpha

    bool operator==(const OKLCH&) const = default;
};

} // namespace tarnwick::design

template <> struct std::hash<tarnwick::design::OKLCH>
{
    // Fields in order l, c, h, alpha as their bit patterns, -0 as +0.
    std::size_t operator()(const tarnwick::design::OKLCH& value) const noexcept;
};

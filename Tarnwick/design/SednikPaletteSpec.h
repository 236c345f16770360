#pragma once

// The component kit's 32 colour roles as OKLCH values, named after the CSS custom properties that
// define such a palette; read from CSS text and resolved into a SednikPalette per colour scheme.
#include "design/OKLCH.h"
#include "design/SednikPalette.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::design {

struct SednikPaletteSpec
{
    OKLCH background;
    OKLCH foreground;
    OKLCH card;
    OKLCH cardForeground;
    OKLCH popover;
    OKLCH popoverForeground;
    OKLCH primary;
    OKLCH primaryForeground;
    OKLCH secondary;
    OKLCH secondaryForeground;
    OKLCH muted;
    OKLCH mutedForeground;
    OKLCH accent;
    OKLCH accentForeground;
    OKLCH destructive;
    OKLCH destructiveForeground;
    OKLCH border;
    OKLCH input;
    OKLCH ring;
    OKLCH chart1;
    OKLCH chart2;
    OKLCH chart3;
    OKLCH chart4;
    OKLCH chart5;
    OKLCH sidebar;
    OKLCH sidebarForeground;
    OKLCH sidebarPrimary;
    OKLCH sidebarPrimaryForeground;
    OKLCH sidebarAccent;
    OKLCH sidebarAccentForeground;
    OKLCH sidebarBorder;
    OKLCH sidebarRing;

    struct Role
    {
        std::string_view cssName; // without the leading "--"
        OKLCH SednikPaletteSpec::*field;
    };
    // The 32 roles in order.
    static const std::array<Role, 32>& roles();

    using CssVars = std::map<std::string, std::string, std::less<>>;

    // Each role whose CSS name (exact, without "--") maps to a value fromThemeValue reads takes that
    // value; every other role keeps the fallback's value, or the built-in default without a fallback.
    static SednikPaletteSpec fromCssVars(const CssVars& variables,
                                         const std::optional<SednikPaletteSpec>& fallback = std::nullopt);
    // The "--name: value" declarations of CSS text (split at ";" and line feeds, later ones winning)
    // over the fallback. Absent when the text declares no custom property.
    static std::optional<SednikPaletteSpec> fromCss(std::string_view css,
                                                    const std::optional<SednikPaletteSpec>& fallback = std::nullopt);

    // The built-in specifications, parsed once on first use.
    static const SednikPaletteSpec& neutralLight();
    static const SednikPaletteSpec& neutralDark();
    static const SednikPaletteSpec& zincLight();
    static const SednikPaletteSpec& zincDark();
    static const SednikPaletteSpec& stoneLight();
    static const SednikPaletteSpec& stoneDark();
    static const SednikPaletteSpec& grayLight();
    static const SednikPaletteSpec& grayDark();
    static const SednikPaletteSpec& slateLight();
    static const SednikPaletteSpec& slateDark();

    // Every role converted to sRGB (clipped channel by channel); nothing is cached.
    SednikPalette resolved(bool isDark) const;
};

} // namespace tarnwick::design

#pragma once

// The environment values through which the kit root hands its theme and resolved palette to every
// kit control, and the symbol size a button gives its icon label.
#include "design/SednikPalette.h"
#include "design/SednikTheme.h"

namespace tarnwick::design {

struct SednikThemeKey
{
    using Value = SednikTheme;
    static Value defaultValue() { return SednikTheme::defaultTheme(); }
};

// Outside a kit root: the default theme's light palette, whatever the colour scheme.
struct SednikPaletteKey
{
    using Value = SednikPalette;
    static Value defaultValue() { return SednikTheme::defaultTheme().palette(ColorScheme::light); }
};

// Points; a button sets it to its size's icon size.
struct SednikIconSizeKey
{
    using Value = double;
    static Value defaultValue() { return 16; }
};

} // namespace tarnwick::design

#pragma once

// Everything the kit needs to look consistent: light and dark palette specifications, radius scale and
// type scale. Installed at the root of a view tree; controls read it and its resolved palette.
#include "design/ColorScheme.h"
#include "design/SednikPalette.h"
#include "design/SednikPaletteSpec.h"
#include "design/SednikRadius.h"
#include "design/SednikTypography.h"

namespace tarnwick::design {

struct SednikTheme
{
    SednikPaletteSpec light = SednikPaletteSpec::neutralLight();
    SednikPaletteSpec dark = SednikPaletteSpec::neutralDark();
    SednikRadius radius;
    SednikTypography typography;

    // Neutral, radius base 10, standard type scale; built once.
    static const SednikTheme& defaultTheme();

    // The dark specification resolved for the dark scheme, the light one otherwise; resolved on every call.
    SednikPalette palette(ColorScheme scheme) const;
};

} // namespace tarnwick::design

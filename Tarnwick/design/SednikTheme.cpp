#include "design/SednikTheme.h"

namespace tarnwick::design {

const SednikTheme& SednikTheme::defaultTheme()
{
    static const SednikTheme theme;
    return theme;
}

SednikPalette SednikTheme::palette(ColorScheme scheme) const
{
    return scheme == ColorScheme::dark ? dark.resolved(true) : light.resolved(false);
}

} // namespace tarnwick::design

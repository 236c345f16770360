#include "design/TarnwickStyle.h"

namespace tarnwick::design {

const SednikTheme& TarnwickStyle::theme()
{
    static const SednikTheme theme{SednikPaletteSpec::zincLight(), SednikPaletteSpec::zincDark(), SednikRadius{9},
                                   SednikTypography::compact()};
    return theme;
}

} // namespace tarnwick::design

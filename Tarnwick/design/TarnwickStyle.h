#pragma once

// The kit theme the application installs everywhere it uses the kit.
#include "design/SednikTheme.h"

namespace tarnwick::design {

struct TarnwickStyle
{
    TarnwickStyle() = delete;

    // Zinc, radius base 9, compact type scale in the system fonts; built once.
    static const SednikTheme& theme();
};

} // namespace tarnwick::design

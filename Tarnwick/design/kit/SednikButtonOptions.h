#pragma once

// How a kit button looks: its variant, its size, whether it fills the offered width and whether its
// label begins with an icon.
#include "design/kit/SednikButtonSize.h"
#include "design/kit/SednikButtonVariant.h"

namespace tarnwick::design {

struct SednikButtonOptions
{
    SednikButtonVariant variant = SednikButtonVariant::primary;
    SednikButtonSize size = SednikButtonSize::medium;
    bool fillsWidth = false;
    bool hasIcon = false; // the symbol-and-title forms set it themselves
};

} // namespace tarnwick::design

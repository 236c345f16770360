#pragma once

// The six looks of a kit button.
#include <array>

namespace tarnwick::design {

enum class SednikButtonVariant
{
    primary,
    destructive,
    outline,
    secondary,
    ghost,
    link,
};

inline constexpr std::array<SednikButtonVariant, 6> allSednikButtonVariants{
    SednikButtonVariant::primary,   SednikButtonVariant::destructive, SednikButtonVariant::outline,
    SednikButtonVariant::secondary, SednikButtonVariant::ghost,       SednikButtonVariant::link,
};

} // namespace tarnwick::design

#pragma once

// The six looks of a kit badge.
#include <array>

namespace tarnwick::design {

enum class SednikBadgeVariant
{
    primary,
    secondary,
    destructive,
    outline,
    ghost,
    link,
};

inline constexpr std::array<SednikBadgeVariant, 6> allSednikBadgeVariants{
    SednikBadgeVariant::primary, SednikBadgeVariant::secondary, SednikBadgeVariant::destructive,
    SednikBadgeVariant::outline, SednikBadgeVariant::ghost,     SednikBadgeVariant::link,
};

} // namespace tarnwick::design

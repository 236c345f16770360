#pragma once

// The two looks of kit tabs: a muted box with a raised selection, or plain labels over a line.
#include <array>

namespace tarnwick::design {

enum class SednikTabsVariant
{
    solid,
    line,
};

inline constexpr std::array<SednikTabsVariant, 2> allSednikTabsVariants{SednikTabsVariant::solid,
                                                                        SednikTabsVariant::line};

} // namespace tarnwick::design

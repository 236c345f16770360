#pragma once

// The kit theme the application installs everywhere it uses the kit, and the remaining-percentage
// thresholds of a low and a critical limit.
#include "design/SednikTheme.h"

namespace tarnwick::design {

struct TarnwickStyle
{
    TarnwickStyle() = delete;

    // Zinc, radius base 9, compact type scale in the system fonts; built once.
    static const SednikTheme& theme();

    static constexpr double cautionRemaining = 25.0; // percent left at or below which a limit is low
    static constexpr double criticalRemaining = 10.0;
};

} // namespace tarnwick::design

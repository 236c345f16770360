#pragma once

// A drop shadow of the kit: colour, blur radius and offset in points; five shared presets.
#include "design/Color.h"

namespace tarnwick::design {

struct SednikShadow
{
    Color color;
    double radius = 0;
    double x = 0;
    double y = 0;

    // Black at low opacity, growing blur and downward offset.
    static const SednikShadow& xs();
    static const SednikShadow& sm();
    static const SednikShadow& md();
    static const SednikShadow& lg();
    static const SednikShadow& xl();

    bool operator==(const SednikShadow&) const = default;
};

} // namespace tarnwick::design

#pragma once

// The kit's corner-radius scale, derived from one base length in points.
#include <algorithm>

namespace tarnwick::design {

struct SednikRadius
{
    double base = 10;

    double sm() const { return std::max(base - 4, 0.0); }
    double md() const { return std::max(base - 2, 0.0); }
    double lg() const { return base; }
    double xl() const { return base + 4; }
    double full() const { return 9999; }

    bool operator==(const SednikRadius&) const = default;
};

} // namespace tarnwick::design

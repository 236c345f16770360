#pragma once

// A gradient drawn from the leading edge to the trailing edge, its stops evenly spaced.
#include "design/Color.h"

#include <vector>

namespace tarnwick::design {

struct LinearGradient
{
    std::vector<Color> colors; // first is the leading stop

    bool operator==(const LinearGradient&) const = default;
};

} // namespace tarnwick::design

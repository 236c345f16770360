#pragma once

// A placeholder block in `accent` that pulses between full and half opacity, 1 s each way, for as
// long as it is shown; still under reduce motion. Without a width it is as wide as offered.
#include "ui/Context.h"
#include "ui/View.h"

#include <optional>

namespace tarnwick::design {

struct SednikSkeleton
{
    std::optional<double> width;
    double height = 16;
    std::optional<double> cornerRadius; // absent: the theme's medium radius

    ui::View body(ui::Context& context) const;
};

ui::View sednikSkeleton(SednikSkeleton skeleton = {});

} // namespace tarnwick::design

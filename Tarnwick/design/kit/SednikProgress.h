#pragma once

// A linear progress bar, 8 points high and as wide as offered: a faint `primary` track and a
// `primary` indicator of the value's share of the width, easing out over 0.2 s when it changes.
#include "ui/Context.h"
#include "ui/View.h"

namespace tarnwick::design {

struct SednikProgress
{
    // Clamped to 0…1 when made; a NaN stays NaN and draws as an empty track.
    explicit SednikProgress(double value);

    double value = 0;

    ui::View body(ui::Context& context) const;
};

ui::View sednikProgress(double value);

} // namespace tarnwick::design

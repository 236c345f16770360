#pragma once

// Text filled with a gradient whose ends slide sideways and back over about nine seconds; a still
// leading-to-trailing gradient under reduce motion. Redraws at most 30 times a second.
#include "design/Color.h"
#include "design/FontDescription.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <string>
#include <vector>

namespace tarnwick::design {

struct LiquidText
{
    std::string text;
    FontDescription font;
    std::vector<Color> colors;

    // Where the gradient runs at a time (seconds since the reference date): from (p − 0.3, 0) to
    // (p + 0.7, 1) with p = (sin(0.7 t) + 1) / 2.
    static std::pair<ui::UnitPoint, ui::UnitPoint> gradientPoints(double seconds);

    ui::View body(ui::Context& context) const;
};

ui::View liquidText(std::string text, FontDescription font, std::vector<Color> colors);

} // namespace tarnwick::design

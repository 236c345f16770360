#pragma once

// Text filled with a gradient whose ends slide sideways and back over about nine seconds; a still
// leading-to-trailing gradient under reduce motion. Redraws at most 30 times a second.
#include "design/Color.h"
#include "design/FontDescription.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <QSizeF>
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
    // The first time after `built` at which the gradient over text of the size (points) has moved
    // far enough to change a colour somewhere by 0.015 in OKLab (opacity counted on lightness's scale),
    // under a just noticeable difference: before then a redraw would look the same. A period later
    // when it never does (one colour, or no width).
    static double nextVisibleChange(const std::vector<Color>& colors, QSizeF size, double built);

    ui::View body(ui::Context& context) const;
};

ui::View liquidText(std::string text, FontDescription font, std::vector<Color> colors);

} // namespace tarnwick::design

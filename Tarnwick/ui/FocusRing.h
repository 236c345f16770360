#pragma once

// How a control shows that it holds keyboard focus: strokes along its outline, drawn over it.
// A theme installs its own for a subtree; a ring without strokes shows nothing (a control that
// draws its focus itself, such as a highlighted menu row).
#include "design/Color.h"
#include "ui/Shape.h"

#include <vector>

namespace tarnwick::ui {

struct FocusRing
{
    struct Stroke
    {
        design::Color color;
        double lineWidth = 1;
        double outset = 0; // how far the stroke's centre line lies outside the outline
    };

    Shape outline = Shape::rectangle();
    std::vector<Stroke> strokes;
};

struct FocusRingKey
{
    using Value = FocusRing;
    static Value defaultValue() { return {Shape::roundedRectangle(4), {{design::Color{0.23, 0.51, 0.96, 1}, 2, 1}}}; }
};

} // namespace tarnwick::ui

#pragma once

// A linear gradient between two unit points of the filled shape's bounds.
#include "design/Color.h"
#include "design/LinearGradient.h"
#include "ui/UnitPoint.h"

#include <vector>

namespace tarnwick::ui {

struct Gradient
{
    struct Stop
    {
        design::Color color;
        double location = 0; // 0…1 along the line from start to end

        bool operator==(const Stop&) const = default;
    };

    std::vector<Stop> stops;
    UnitPoint start = UnitPoint::leading;
    UnitPoint end = UnitPoint::trailing;

    // Colours evenly spaced from start to end.
    static Gradient evenly(const std::vector<design::Color>& colors, UnitPoint start = UnitPoint::leading,
                           UnitPoint end = UnitPoint::trailing);
    // The design layer's leading-to-trailing gradient.
    static Gradient from(const design::LinearGradient& gradient) { return evenly(gradient.colors); }

    bool operator==(const Gradient&) const = default;
};

} // namespace tarnwick::ui

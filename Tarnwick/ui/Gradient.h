#pragma once

// A gradient over the filled shape's bounds: linear between two unit points, or radial around a
// unit point, from a start radius to an end radius in points.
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

    enum class Kind
    {
        linear,
        radial,
    };

    std::vector<Stop> stops;
    UnitPoint start = UnitPoint::leading; // linear
    UnitPoint end = UnitPoint::trailing;  // linear
    Kind kind = Kind::linear;
    UnitPoint center = UnitPoint::center; // radial
    double startRadius = 0;               // radial: where location 0 lies
    double endRadius = 0;                 // radial: where location 1 lies; the last colour goes on beyond

    // Colours evenly spaced from start to end.
    static Gradient evenly(const std::vector<design::Color>& colors, UnitPoint start = UnitPoint::leading,
                           UnitPoint end = UnitPoint::trailing);
    // Colours evenly spaced outward from the start radius to the end radius around the centre.
    static Gradient radial(const std::vector<design::Color>& colors, UnitPoint center, double startRadius,
                           double endRadius);
    // The design layer's leading-to-trailing gradient.
    static Gradient from(const design::LinearGradient& gradient) { return evenly(gradient.colors); }

    bool operator==(const Gradient&) const = default;
};

} // namespace tarnwick::ui

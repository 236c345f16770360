#pragma once

// How an outline is stroked: width in points, caps, joins, mitre limit and an optional dash pattern.
#include <vector>

namespace tarnwick::ui {

struct StrokeStyle
{
    enum class Cap
    {
        butt,
        round,
        square,
    };
    enum class Join
    {
        miter,
        round,
        bevel,
    };

    double lineWidth = 1;
    Cap cap = Cap::butt;
    Join join = Join::miter;
    double miterLimit = 10;
    std::vector<double> dash; // lengths in points; empty for a solid line

    bool operator==(const StrokeStyle&) const = default;
};

} // namespace tarnwick::ui

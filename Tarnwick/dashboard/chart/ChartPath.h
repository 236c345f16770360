#pragma once

// Paths through plotted points (x increasing) with a chart's interpolation methods: straight
// segments, a monotone cubic that never overshoots between points, or a centripetal Catmull-Rom
// spline (alpha 0.5) that passes through every point.
#include <QPainterPath>
#include <QPointF>
#include <vector>

namespace tarnwick::dashboard::chart {

enum class Interpolation
{
    linear,
    monotone,
    catmullRom,
};

// The open line through the points; empty without points, a lone move for one point.
QPainterPath linePath(const std::vector<QPointF>& points, Interpolation interpolation);

// The closed region between the line and the horizontal baseline at y = baseline.
QPainterPath areaPath(const std::vector<QPointF>& points, double baseline, Interpolation interpolation);

} // namespace tarnwick::dashboard::chart

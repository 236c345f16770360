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

// The points without those that lie within `tolerance` of the straight line through the points
// kept around them (Ramer–Douglas–Peucker): a dense series drawn with straight segments looks the
// same with far fewer of them. The first and last points are always kept; points must be finite.
std::vector<QPointF> simplifiedPolyline(const std::vector<QPointF>& points, double tolerance);

// The open line through the points; empty without points, a lone move for one point.
QPainterPath linePath(const std::vector<QPointF>& points, Interpolation interpolation);

// The closed region between the line and the horizontal baseline at y = baseline.
QPainterPath areaPath(const std::vector<QPointF>& points, double baseline, Interpolation interpolation);

} // namespace tarnwick::dashboard::chart

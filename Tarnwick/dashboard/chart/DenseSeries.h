#pragma once

// A long series drawn as a painter draws it fast: thinned to what a pixel column shows, the
// curve laid out as a fine polyline, and the line and area cut into narrow vertical strips, each
// filled on its own. The raster painter slows down sharply on one large outline of many tall
// spikes; strips a few points wide keep each fill small. The line is filled as the region its
// stroke covers (round caps and joins), which is the same ink as stroking it.
#include "dashboard/chart/ChartPath.h"

#include <QPainterPath>
#include <QPointF>
#include <vector>

namespace tarnwick::dashboard::chart {

// Per column of the width (counted from the first point's x), the first, lowest, highest and last
// points of the column in their order; points must have non-decreasing x. A column with at most
// four points keeps them all, so a sparse series comes back unchanged.
std::vector<QPointF> decimatedByColumns(const std::vector<QPointF>& points, double columnWidth);

// The curve of the interpolation through the points as a polyline whose consecutive points are at
// most `step` apart along x (straight segments are kept as they are). Between two points of a
// monotone curve the curve stays within their box.
std::vector<QPointF> flattenedCurve(const std::vector<QPointF>& points, Interpolation interpolation, double step);

// The region a stroke of the radius (half the line width) with round caps and joins covers along
// a polyline of non-decreasing x, limited to from ≤ x ≤ to: between its upper and lower edges,
// sampled every `step` along x. Empty where the stroke does not reach.
QPainterPath strokeRegion(const std::vector<QPointF>& polyline, double radius, double from, double to, double step);

// The region between the polyline and the baseline, limited to from ≤ x ≤ to (and to the
// polyline's own x range).
QPainterPath areaStrip(const std::vector<QPointF>& polyline, double baseline, double from, double to);

} // namespace tarnwick::dashboard::chart

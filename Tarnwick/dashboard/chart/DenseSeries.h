#pragma once

// A long series drawn fast: thinned to what a pixel column shows, the curve laid out as a fine
// polyline, and its area and line rasterised straight into device pixels. Both are regions that
// cross each pixel column in one run (the line's is what a round stroke covers), so a column's
// coverage is a run and its two ends, where a path rasteriser would walk many tall edges.
#include "dashboard/chart/ChartPath.h"

#include <QImage>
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

// Rasterising into image pixels (the polyline given in them, x non-decreasing), drawn over what the
// image holds (source over). Coverage is what a pixel's square holds: exact down each column and
// sampled `samplesPerPixel` times across it. `paint` holds the paint's pixels at full coverage:
// either as large as the image, or one pixel wide for a paint that changes only down the image.
constexpr int samplesPerPixel = 8;

// The region between the polyline and the horizontal baseline, over the polyline's x range.
void drawArea(QImage& image, const std::vector<QPointF>& polyline, double baseline, const QImage& paint);

// The region a stroke of the radius (half the line width) with round caps and joins covers.
void drawStroke(QImage& image, const std::vector<QPointF>& polyline, double radius, const QImage& paint);

} // namespace tarnwick::dashboard::chart

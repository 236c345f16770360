#pragma once

// Fast drawing of large rounded rectangles in device pixels: cached corner images and straight
// strips instead of rasterising the whole path, and images drawn in slabs of rows.
#include "design/Color.h"
#include "ui/Shape.h"
#include "ui/paint/RenderCache.h"

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRectF>
#include <optional>

namespace tarnwick::ui {

// Fills (lineWidth 0) or strokes the rounded rectangle in a solid colour. False when the shape,
// its size or the painter's transform does not suit; the caller then draws the path itself.
bool paintRoundedRectInPieces(QPainter& painter, const Shape& shape, const QRectF& rect, const design::Color& color,
                              double lineWidth, RenderCache& cache);

// The device pixels a rectangle covers when its edges fall on whole pixels under a transform that
// only scales and moves; none otherwise.
std::optional<QRect> wholeDevicePixels(const QPainter& painter, const QRectF& rect);

// Fills a rectangle whose edges fall on whole device pixels in a solid colour, in slabs of rows
// and without rasterising a path: the same pixels as filling it antialiased. False when the
// painter's transform or the rectangle does not suit; the caller then fills the path itself.
bool paintAlignedRectangle(QPainter& painter, const QRectF& rect, const design::Color& color);

// Makes the painter draw in its device's own pixels: whatever its transform, the device's pixel
// ratio and a widget's place in its window. The caller saves and restores the painter around it.
void drawInDevicePixels(QPainter& painter);

// Draws the image at a whole-pixel position of the painter's device, a slab of rows at a time.
void drawImageInRows(QPainter& painter, const QPoint& at, const QImage& image);

} // namespace tarnwick::ui

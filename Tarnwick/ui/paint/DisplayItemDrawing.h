#pragma once

// Single display items drawn straight with QPainter, and the facts about device pixels the
// display-list painter decides with.
#include "ui/paint/DisplayList.h"
#include "ui/paint/RenderCache.h"

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QRegion>
#include <QTransform>
#include <cstdint>
#include <optional>

namespace tarnwick::ui {

// How far an item may draw outside its frame (strokes, shadows are handled by the group).
QRectF extentOf(const DisplayItem& item);

void paintFill(QPainter& painter, const FillOp& op);
void paintStroke(QPainter& painter, const StrokeOp& op);
// A source's pixels are made for the device's grid and drawn there one to one; under a
// rotation or shear they are made at the device's scale and drawn transformed. What the source
// made is kept in the cache under its fingerprint, for the next paint and for sources like it.
void paintImageSource(QPainter& painter, const ImageOp& op, RenderCache& cache);

// Whether the transform only scales (by positive factors) and moves.
bool scalesOnly(const QTransform& device);
// The device pixels a caller's clip surely keeps (a pixel less on every side, as its
// rectangles may have been rounded outwards); none unless the transform only scales.
std::optional<QRegion> keptByClip(const QTransform& device, const QRegion& clip);

// A hash of the image's size and alpha channel.
std::uint64_t alphaHash(const QImage& layer);

// Whether every pixel of a premultiplied layer within the part is opaque (a pane over its own
// background).
bool everyPixelOpaque(const QImage& layer, const QRect& part);
// The part of the layer seen as opaque RGB, without a copy: Qt blends those at an opacity about a
// third faster than premultiplied ones, with the same result give or take one in a channel. The
// layer must outlive the view.
QImage opaqueView(const QImage& layer, const QRect& part);

// The image the painter draws straight into when it holds 32-bit RGB or premultiplied pixels;
// null for any other device.
const QImage* deviceImage32(const QPainter& painter);

// Draws two opaque images of the target's size at the target (device pixels), the first at its
// opacity over what the device holds there and the second at its opacity over that, in one pass
// over the pixels instead of two: a crossfade. False, with nothing drawn, when the painter does
// not draw straight into an image or its composition mode is not the usual one. With `under`,
// the device is taken to hold that pixel all over the target; the pair is then drawn only where
// nothing clips a pixel of the target (false otherwise).
bool blendOpaquePair(QPainter& painter, const QRect& target, const QImage& first, double firstOpacity,
                     const QImage& second, double secondOpacity, std::optional<QRgb> under = std::nullopt);

} // namespace tarnwick::ui

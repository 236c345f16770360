#pragma once

// The soft shadow of a drawn layer: its coverage blurred and filled with the shadow's colour.
// Used by the display-list painter, which caches the result.
#include "ui/paint/DisplayList.h"

#include <QImage>

namespace tarnwick::ui {

// The layer's alpha blurred for the style's radius (points) at the scale (pixels per point), in
// the style's colour; the same size as the layer, ARGB32 premultiplied. Made in the layer's own
// memory when the caller hands over the only reference to it.
QImage blurredShadow(QImage layer, const ShadowStyle& style, double scale);

} // namespace tarnwick::ui

#pragma once

// Replays a display list with QPainter. Groups that need it (opacity over several items, soft
// clipping, shadows, compositing) are drawn into a layer first; a shadow is a cached blur of the
// layer's mask.
#include "ui/paint/DisplayList.h"
#include "ui/paint/RenderCache.h"

#include <QPainter>
#include <QRectF>
#include <cstddef>
#include <optional>

namespace tarnwick::ui {

// Answers how many drawing items it painted. With an exposed rectangle (root coordinates) it
// paints only the items that may put ink inside it; the caller clips to it.
std::size_t paintDisplayList(QPainter& painter, const DisplayList& list, RenderCache& cache,
                             std::optional<QRectF> exposed = std::nullopt);

// Whether painting the list leaves every pixel of the area (root coordinates) opaque: an opaque
// rectangle fill, in no group that changes how it is drawn, covers it.
bool coversOpaquely(const DisplayList& list, const QRectF& area);

} // namespace tarnwick::ui

#pragma once

// Replays a display list with QPainter. Groups that need it (opacity over several items, soft
// clipping, shadows, compositing) are drawn into a layer first; a shadow is a cached blur of the
// layer's mask.
#include "ui/DisplayList.h"
#include "ui/RenderCache.h"

#include <QPainter>

namespace tarnwick::ui {

void paintDisplayList(QPainter& painter, const DisplayList& list, RenderCache& cache);

} // namespace tarnwick::ui

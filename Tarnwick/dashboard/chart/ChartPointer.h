#pragma once

// A transparent layer that takes the pointer over its whole size and reports where the pointer
// is, in the layer's own coordinates, and when it leaves.
#include "ui/View.h"

#include <QPointF>
#include <functional>

namespace tarnwick::dashboard::chart {

ui::View trackPointer(std::function<void(const QPointF&)> moved, std::function<void()> exited);

} // namespace tarnwick::dashboard::chart

#pragma once

// Where a drag is: points in the dragged view's own coordinates (origin at its top-leading corner).
#include <QPointF>

namespace tarnwick::ui {

struct DragValue
{
    QPointF startLocation;
    QPointF location;
    QPointF translation;
};

} // namespace tarnwick::ui

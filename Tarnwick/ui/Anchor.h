#pragma once

// The bounds of a view, captured after layout, that an ancestor resolves in its own coordinates
// (GeometryProxy::resolve).
#include <QRectF>

namespace tarnwick::ui {

struct Anchor
{
    QRectF rootRect; // the view's frame in the root's coordinates

    bool operator==(const Anchor&) const = default;
};

} // namespace tarnwick::ui

#pragma once

// The bounds of a view, captured after layout, that an ancestor resolves in its own coordinates
// (GeometryProxy::resolve). They are where the view is shown: the scroll offsets and offset effects
// between the view and the ancestor that collects them are applied.
#include <QRectF>

namespace tarnwick::ui {

struct Anchor
{
    QRectF rootRect; // the view's shown frame in the root's coordinates

    bool operator==(const Anchor&) const = default;
};

} // namespace tarnwick::ui

#pragma once

// What a geometry reader (or a preference overlay) knows about its own placement.
#include "ui/Anchor.h"

#include <QRectF>
#include <QSizeF>

namespace tarnwick::ui {

struct GeometryProxy
{
    QSizeF size;
    QRectF rootFrame; // the reader's frame in the root's coordinates

    // An anchor's rectangle in the reader's own coordinates (origin at its top-leading corner).
    QRectF resolve(const Anchor& anchor) const { return anchor.rootRect.translated(-rootFrame.topLeft()); }
};

} // namespace tarnwick::ui

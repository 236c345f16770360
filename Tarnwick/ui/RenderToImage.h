#pragma once

// Offscreen rendering of a view, for previews, share images and tests. Appear actions run and
// animations land before drawing, so entrance-animated content shows at its final state.
#include "ui/Environment.h"
#include "ui/ProposedSize.h"
#include "ui/View.h"
#include "ui/paint/DisplayList.h"

#include <QImage>

namespace tarnwick::ui {

// The view laid out for the proposal (its ideal size by default) and drawn at the scale
// (device pixels per point) on a transparent image. Needs a QGuiApplication.
QImage renderToImage(const View& view, double scale = 1, const ProposedSize& proposal = {},
                     const Environment& environment = {});

// What renderToImage would draw, as a display list, with the root's size.
struct RenderedList
{
    DisplayList list;
    QSizeF size;
};
RenderedList renderToDisplayList(const View& view, const ProposedSize& proposal = {},
                                 const Environment& environment = {});

} // namespace tarnwick::ui

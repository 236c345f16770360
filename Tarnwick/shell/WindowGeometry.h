#pragma once

// Where the quick panel and the dashboard window go, in screen coordinates (points, y downwards).
#include "menubar/QuickPanelView.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace tarnwick::app {

inline constexpr double quickPanelWidth = menubar::QuickPanelView::width;
inline constexpr double quickPanelMinHeight = 220;
inline constexpr double quickPanelMaxHeight = 700;

struct PanelPlacement
{
    QRectF frame;
    // Where the tray was clicked for it, if it was: a second press there is the rest of a double
    // click.
    std::optional<QPointF> click;
    // True when the tray sits at the bottom of the screen: the panel opens above the click.
    bool opensUpward = false;

    // Where the slide-in starts: 9 points back towards the tray.
    QRectF entranceFrame() const { return frame.translated(0, opensUpward ? 9 : -9); }
};

// The panel of `size` for a tray click at `click` on a screen whose free area (without the
// desktop's panels) is `area`: centred on the click, 8 points inside the area's sides, 7 points
// off the panel strip, opening away from it.
PanelPlacement panelFrame(QPointF click, const QRectF& area, QSizeF size);

// The point the panel is placed against, for the tray's last click (none before any) on a screen
// `screen` whose free area is `area`: the click where it lies on a panel strip or near the area's
// edge; otherwise (a click in a host's overflow popup, or none) the edge that a panel strip holds
// (from the area's struts: the one strip, else the click's half of the screen, else the top), below
// the click or, without one, a panel's half width and 8 points in from the area's right end.
QPointF trayAnchor(const std::optional<QPointF>& click, const QRectF& screen, const QRectF& area);

// The height the panel takes for a wanted one: 220…700; none for a value that is not a number.
std::optional<double> clampedPanelHeight(double wanted);

// The panel's frame after a resize to `height`: an upward panel keeps its bottom edge (so it
// never covers the tray), any other its top edge.
QRectF resizedPanelFrame(const QRectF& frame, double height, bool opensUpward);

// The dashboard's first content size for the free area of the screen (1280 × 800 without one):
// at most 1140 × 780, 60 and 40 points smaller than the area, at least 1 × 1.
QSizeF dashboardContentSize(const std::optional<QRectF>& area);
// The window's minimum size: 980 × 640, or the first size where that is smaller.
QSizeF dashboardMinimumSize(QSizeF contentSize);

} // namespace tarnwick::app

#include "shell/WindowGeometry.h"

#include "dashboard/DashboardView.h"

#include <algorithm>
#include <cmath>

namespace tarnwick::app {

namespace {

constexpr double sideMargin = 8;
constexpr double stripGap = 7;
// A tray click this near the free area's edge was made on the panel strip beside it.
constexpr double edgeReach = 48;

} // namespace

PanelPlacement panelFrame(QPointF click, const QRectF& area, QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    double x = click.x() - w * 0.5;
    if (x <= area.left() + sideMargin)
        x = area.left() + sideMargin;
    // On an area narrower than the panel the right margin wins.
    if (area.right() - w - sideMargin < x)
        x = area.right() - w - sideMargin;

    // The click lies in the panel strip, outside the free area, or near the area's edge the
    // strip borders: the half of the screen it is in tells which edge that is.
    const bool opensUpward = click.y() > area.center().y();
    double y = 0;
    if (opensUpward) {
        const double bottom = std::min(area.bottom(), click.y()) - stripGap;
        y = bottom - h;
        if (area.top() + sideMargin >= y)
            y = area.top() + sideMargin;
    } else {
        y = std::max(area.top(), click.y()) + stripGap;
        if (area.bottom() - sideMargin - h <= y)
            y = area.bottom() - sideMargin - h;
    }
    return {QRectF(x, y, w, h), std::nullopt, opensUpward};
}

QPointF trayAnchor(const std::optional<QPointF>& click, const QRectF& screen, const QRectF& area)
{
    if (click && !area.adjusted(0, edgeReach, 0, -edgeReach).contains(*click))
        return *click;
    const bool topStrip = area.top() > screen.top();
    const bool bottomStrip = area.bottom() < screen.bottom();
    const bool bottom = topStrip != bottomStrip ? bottomStrip : click && click->y() > area.center().y();
    const double x = click ? click->x() : area.right() - quickPanelWidth / 2 - sideMargin;
    return {x, bottom ? area.bottom() : area.top()};
}

std::optional<double> clampedPanelHeight(double wanted)
{
    if (std::isnan(wanted))
        return std::nullopt;
    return std::max(std::min(wanted, quickPanelMaxHeight), quickPanelMinHeight);
}

QRectF resizedPanelFrame(const QRectF& frame, double height, bool opensUpward)
{
    const double top = opensUpward ? frame.bottom() - height : frame.top();
    return {frame.left(), top, frame.width(), height};
}

QSizeF dashboardContentSize(const std::optional<QRectF>& area)
{
    const QSizeF free = area ? area->size() : QSizeF(1280, 800);
    return {std::max(std::min(free.width() - 60, 1140.0), 1.0), std::max(std::min(free.height() - 40, 780.0), 1.0)};
}

QSizeF dashboardMinimumSize(QSizeF contentSize)
{
    return {std::min(dashboard::DashboardView::minimumWidth, contentSize.width()), std::min(640.0, contentSize.height())};
}

} // namespace tarnwick::app

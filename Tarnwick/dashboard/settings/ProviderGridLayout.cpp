#include "dashboard/settings/ProviderGridLayout.h"

#include "ui/Views.h"

#include <algorithm>
#include <cmath>

namespace tarnwick::dashboard {
namespace {

// Without a usable width the grid is laid out as if offered one column's minimum.
double usableWidth(const ui::ProposedSize& proposal)
{
    if (!proposal.width || !std::isfinite(*proposal.width))
        return ProviderGridLayout::minimumColumnWidth;
    return std::max(0.0, *proposal.width);
}

} // namespace

int ProviderGridLayout::columnCount(double width)
{
    if (!std::isfinite(width))
        return 1;
    const double fits = std::floor((width + spacing) / (minimumColumnWidth + spacing));
    return fits < 1 ? 1 : int(std::min(fits, 1000.0));
}

double ProviderGridLayout::columnWidth(double width)
{
    const int columns = columnCount(width);
    const double shared = (width - spacing * (columns - 1)) / columns;
    return std::clamp(shared, 0.0, maximumColumnWidth);
}

std::vector<double> ProviderGridLayout::rowHeights(double width, const ui::LayoutSubviews& subviews) const
{
    const auto columns = std::size_t(columnCount(width));
    const double cell = columnWidth(width);
    std::vector<double> heights;
    for (std::size_t i = 0; i < subviews.size(); ++i) {
        if (i % columns == 0)
            heights.push_back(0);
        const QSizeF size = subviews[i].sizeThatFits(ui::ProposedSize{cell, std::nullopt});
        heights.back() = std::max(heights.back(), size.height());
    }
    return heights;
}

QSizeF ProviderGridLayout::sizeThatFits(const ui::ProposedSize& proposal, const ui::LayoutSubviews& subviews) const
{
    const double width = usableWidth(proposal);
    const auto heights = rowHeights(width, subviews);
    double height = 0;
    for (double row : heights)
        height += row;
    if (heights.size() > 1)
        height += spacing * double(heights.size() - 1);
    return {width, height};
}

void ProviderGridLayout::placeSubviews(const QRectF& bounds, const ui::ProposedSize&,
                                       const ui::LayoutSubviews& subviews) const
{
    const double width = bounds.width();
    const auto columns = std::size_t(columnCount(width));
    const double cell = columnWidth(width);
    const auto heights = rowHeights(width, subviews);
    double top = bounds.top();
    for (std::size_t i = 0; i < subviews.size(); ++i) {
        const std::size_t row = i / columns;
        const std::size_t column = i % columns;
        if (column == 0 && row > 0)
            top += heights[row - 1] + spacing;
        subviews[i].place(QPointF(bounds.left() + double(column) * (cell + spacing), top), ui::UnitPoint::topLeading,
                          ui::ProposedSize{cell, heights[row]});
    }
}

ui::View providerGrid(std::vector<ui::View> tiles)
{
    return ui::layout(std::make_shared<ProviderGridLayout>(), std::move(tiles));
}

} // namespace tarnwick::dashboard

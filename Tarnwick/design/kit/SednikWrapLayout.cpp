#include "design/kit/SednikWrapLayout.h"

#include "ui/Views.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarnwick::design {

std::vector<SednikWrapLayout::Row> SednikWrapLayout::arrange(const ui::LayoutSubviews& subviews, double maxWidth) const
{
    std::vector<Row> rows;
    Row current;
    for (std::size_t i = 0; i < subviews.size(); ++i) {
        const QSizeF size = subviews[i].sizeThatFits(ui::ProposedSize::unspecified());
        const double candidate = current.elements.empty() ? size.width() : current.width + spacing + size.width();
        if (!current.elements.empty() && candidate > maxWidth) {
            rows.push_back(std::move(current));
            current = Row{{Element{i, size}}, size.width(), size.height()};
            continue;
        }
        current.elements.push_back(Element{i, size});
        current.width = candidate;
        current.height = std::max(current.height, size.height());
    }
    if (!current.elements.empty())
        rows.push_back(std::move(current));
    return rows;
}

QSizeF SednikWrapLayout::sizeThatFits(const ui::ProposedSize& proposal, const ui::LayoutSubviews& subviews) const
{
    // A NaN width is no width: the layout never answers a NaN size.
    const bool hasWidth = proposal.width && !std::isnan(*proposal.width);
    const auto rows = arrange(subviews, hasWidth ? *proposal.width : std::numeric_limits<double>::infinity());
    double height = 0;
    double widest = 0;
    for (const auto& row : rows) {
        height += row.height;
        widest = std::max(widest, row.width);
    }
    if (rows.size() > 1)
        height += lineSpacing * double(rows.size() - 1);
    return {hasWidth ? *proposal.width : widest, height};
}

void SednikWrapLayout::placeSubviews(const QRectF& bounds, const ui::ProposedSize&,
                                     const ui::LayoutSubviews& subviews) const
{
    double top = bounds.top();
    for (const auto& row : arrange(subviews, bounds.width())) {
        double x = bounds.left();
        if (alignment == ui::HorizontalAlignment::center)
            x = bounds.left() + (bounds.width() - row.width) / 2;
        else if (alignment == ui::HorizontalAlignment::trailing)
            x = bounds.right() - row.width;
        for (const auto& element : row.elements) {
            subviews[element.index].place(QPointF(x, top), ui::UnitPoint::topLeading,
                                          ui::ProposedSize::of(element.size));
            x += element.size.width() + spacing;
        }
        top += row.height + lineSpacing;
    }
}

ui::View sednikWrap(const SednikWrapLayout& layout, std::vector<ui::View> children)
{
    return ui::layout(std::make_shared<SednikWrapLayout>(layout), std::move(children));
}

} // namespace tarnwick::design

#include "dashboard/overview/OverviewRow.h"

#include "ui/Views.h"

#include <algorithm>
#include <cmath>

namespace tarnwick::dashboard {

OverviewRow::Measure OverviewRow::measure(const ui::ProposedSize& proposal, const ui::LayoutSubviews& subviews) const
{
    Measure m;
    if (subviews.size() != 2)
        return m;
    double width = 0;
    if (proposal.width && std::isfinite(*proposal.width))
        width = *proposal.width;
    else
        width = subviews[0].sizeThatFits({}).width() + spacing + m_columnWidth;
    m.cardWidth = std::max(width - spacing - m_columnWidth, 0.0);
    m.height = std::max(subviews[0].sizeThatFits({m.cardWidth, std::nullopt}).height(),
                        subviews[1].sizeThatFits({m_columnWidth, std::nullopt}).height());
    return m;
}

QSizeF OverviewRow::sizeThatFits(const ui::ProposedSize& proposal, const ui::LayoutSubviews& subviews) const
{
    const Measure m = measure(proposal, subviews);
    return {m.cardWidth + spacing + m_columnWidth, m.height};
}

void OverviewRow::placeSubviews(const QRectF& bounds, const ui::ProposedSize& proposal,
                                const ui::LayoutSubviews& subviews) const
{
    if (subviews.size() != 2)
        return;
    const Measure m = measure(proposal, subviews);
    subviews[0].place(bounds.topLeft(), ui::UnitPoint::topLeading, {m.cardWidth, m.height});
    // The column is offered the row's height too, so a filling card in it ends with the card beside.
    subviews[1].place(bounds.topLeft() + QPointF(m.cardWidth + spacing, 0), ui::UnitPoint::topLeading,
                      {m_columnWidth, m.height});
}

ui::View overviewRow(ui::View card, ui::View column, double columnWidth)
{
    return ui::layout(std::make_shared<OverviewRow>(columnWidth), {std::move(card), std::move(column)});
}

} // namespace tarnwick::dashboard

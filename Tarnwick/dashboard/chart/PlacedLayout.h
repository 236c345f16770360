#pragma once

// A layout that puts each child at a given point by a given anchor, at the size it answers for
// a given proposal; it takes the size it is offered. Charts and the heatmap place their pieces
// with it.
#include "ui/Layout.h"
#include "ui/UnitPoint.h"

#include <QPointF>
#include <vector>

namespace tarnwick::dashboard::chart {

class PlacedLayout : public ui::Layout
{
public:
    struct Placement
    {
        QPointF position; // in the layout's own coordinates
        ui::UnitPoint anchor = ui::UnitPoint::topLeading;
        ui::ProposedSize proposal; // absent dimensions: the child's ideal

        bool operator==(const Placement&) const = default;
    };

    // The size answered for an unspecified proposal.
    PlacedLayout(std::vector<Placement> placements, QSizeF idealSize)
        : m_placements(std::move(placements)), m_ideal(idealSize)
    {
    }

    QSizeF sizeThatFits(const ui::ProposedSize& proposal, const ui::LayoutSubviews&) const override
    {
        return proposal.replacingUnspecified(m_ideal);
    }

    void placeSubviews(const QRectF& bounds, const ui::ProposedSize&, const ui::LayoutSubviews& subviews) const override
    {
        for (std::size_t i = 0; i < subviews.size() && i < m_placements.size(); ++i) {
            const auto& p = m_placements[i];
            subviews[i].place(bounds.topLeft() + p.position, p.anchor, p.proposal);
        }
    }

    bool operator==(const PlacedLayout&) const = default;

private:
    std::vector<Placement> m_placements;
    QSizeF m_ideal;
};

} // namespace tarnwick::dashboard::chart

#pragma once

// One row of the overview: a card taking the width the row leaves and a column of fixed width at
// the trailing side, 14 points apart, tops aligned. The row is as high as the taller of the two at
// that width, whatever height it is offered, and both are offered that height, so the card stands as
// tall as the column beside it (and a filling card of the column as tall as the card) and the row
// keeps its size between measuring and placing.
#include "ui/Layout.h"
#include "ui/View.h"

namespace tarnwick::dashboard {

class OverviewRow final : public ui::Layout
{
public:
    static constexpr double spacing = 14;

    explicit OverviewRow(double columnWidth) : m_columnWidth(columnWidth) {}

    QSizeF sizeThatFits(const ui::ProposedSize& proposal, const ui::LayoutSubviews& subviews) const override;
    void placeSubviews(const QRectF& bounds, const ui::ProposedSize& proposal,
                       const ui::LayoutSubviews& subviews) const override;

    bool operator==(const OverviewRow&) const = default;

private:
    struct Measure
    {
        double cardWidth = 0;
        double height = 0;
    };
    Measure measure(const ui::ProposedSize& proposal, const ui::LayoutSubviews& subviews) const;

    double m_columnWidth;
};

// The card and the column in an overview row.
ui::View overviewRow(ui::View card, ui::View column, double columnWidth);

} // namespace tarnwick::dashboard

#pragma once

// The providers section's adaptive grid: as many columns of at least 168 points as the width
// holds (room for the longest provider name and sign-in beside the mark and status dot), each at
// most 220 wide, 10 points apart both ways, filled row by row from the leading edge. The tiles of
// a row share the row's height.
#include "ui/Layout.h"
#include "ui/View.h"

#include <vector>

namespace tarnwick::dashboard {

class ProviderGridLayout : public ui::Layout
{
public:
    static constexpr double minimumColumnWidth = 168;
    static constexpr double maximumColumnWidth = 220;
    static constexpr double spacing = 10;

    // max(1, ⌊(width + spacing) / (minimum + spacing)⌋).
    static int columnCount(double width);
    // The width each column gets: the width shared out, but at most the maximum.
    static double columnWidth(double width);

    QSizeF sizeThatFits(const ui::ProposedSize& proposal, const ui::LayoutSubviews& subviews) const override;
    void placeSubviews(const QRectF& bounds, const ui::ProposedSize& proposal,
                       const ui::LayoutSubviews& subviews) const override;

    bool operator==(const ProviderGridLayout&) const = default;

private:
    // Each row's height at the width.
    std::vector<double> rowHeights(double width, const ui::LayoutSubviews& subviews) const;
};

ui::View providerGrid(std::vector<ui::View> tiles);

} // namespace tarnwick::dashboard

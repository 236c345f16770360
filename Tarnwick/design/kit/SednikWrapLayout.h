#pragma once

// The kit's flow layout: subviews left to right at their ideal sizes, starting a new row whenever
// the next one would not fit the width, like words in a paragraph. For chip and tag groups.
#include "ui/Alignment.h"
#include "ui/Layout.h"
#include "ui/View.h"

#include <cstddef>
#include <vector>

namespace tarnwick::design {

struct SednikWrapOptions
{
    double spacing = 8;     // points between neighbours in a row
    double lineSpacing = 8; // points between rows
    ui::HorizontalAlignment alignment = ui::HorizontalAlignment::leading;
};

class SednikWrapLayout : public ui::Layout
{
public:
    explicit SednikWrapLayout(const SednikWrapOptions& options = {})
        : spacing(options.spacing), lineSpacing(options.lineSpacing), alignment(options.alignment)
    {
    }

    // As wide as offered (the widest row without a width), as tall as the rows and their spacing.
    QSizeF sizeThatFits(const ui::ProposedSize& proposal, const ui::LayoutSubviews& subviews) const override;
    // Rows top to bottom, each aligned within the bounds; its elements share the row's top edge.
    void placeSubviews(const QRectF& bounds, const ui::ProposedSize& proposal,
                       const ui::LayoutSubviews& subviews) const override;

    double spacing;     // points between neighbours in a row
    double lineSpacing; // points between rows
    ui::HorizontalAlignment alignment;

    bool operator==(const SednikWrapLayout&) const = default;

private:
    struct Element
    {
        std::size_t index = 0;
        QSizeF size; // ideal
    };
    struct Row
    {
        std::vector<Element> elements;
        double width = 0; // elements plus spacing between them
        double height = 0;
    };

    // A row breaks only when it would grow past maxWidth (an infinite or NaN width never breaks);
    // a subview wider than maxWidth still gets a row of its own.
    std::vector<Row> arrange(const ui::LayoutSubviews& subviews, double maxWidth) const;
};

// The children arranged by a wrap layout.
ui::View sednikWrap(const SednikWrapLayout& layout, std::vector<ui::View> children);

} // namespace tarnwick::design

#pragma once

// The stacks: children along one axis with spacing, sharing the offered length by flexibility
// (the least flexible child is offered its share first, higher layout priorities before lower);
// and the depth stack, children on top of each other.
#include "ui/Alignment.h"
#include "ui/Layout.h"

#include <utility>
#include <vector>

namespace tarnwick::ui {

inline constexpr double defaultSpacing = 8;

class StackLayout : public Layout
{
public:
    // Vertical: children top to bottom, aligned across by `horizontal`; else leading to trailing,
    // aligned by `vertical`.
    StackLayout(bool vertical, double spacing, HorizontalAlignment horizontal, VerticalAlignment vertical_);

    bool operator==(const StackLayout&) const = default;
    QSizeF sizeThatFits(const ProposedSize& proposal, const LayoutSubviews& subviews) const override;
    void placeSubviews(const QRectF& bounds, const ProposedSize& proposal,
                       const LayoutSubviews& subviews) const override;
    std::optional<double> baseline(const QSizeF& size, const LayoutSubviews& subviews, bool last) const override;

private:
    struct Child
    {
        ProposedSize proposal;
        QSizeF size;
        QRectF frame; // relative to the stack's top-leading corner
        double minimum = 0;
        double flexibility = 0;
        double ascent = 0;
    };
    // One arrangement's working room.
    struct Arrangement
    {
        std::vector<Child> children;
        std::vector<std::size_t> order; // children by the order they are offered their lengths
        QSizeF size;
    };
    void arrange(const ProposedSize& proposal, const LayoutSubviews& subviews, Arrangement& a) const;

    bool m_vertical;
    double m_spacing;
    HorizontalAlignment m_horizontal;
    VerticalAlignment m_verticalAlignment;
};

class ZStackLayout : public Layout
{
public:
    explicit ZStackLayout(Alignment alignment) : m_alignment(alignment) {}

    bool operator==(const ZStackLayout&) const = default;
    QSizeF sizeThatFits(const ProposedSize& proposal, const LayoutSubviews& subviews) const override;
    void placeSubviews(const QRectF& bounds, const ProposedSize& proposal,
                       const LayoutSubviews& subviews) const override;

private:
    Alignment m_alignment;
};

} // namespace tarnwick::ui

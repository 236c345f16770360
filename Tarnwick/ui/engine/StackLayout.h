#pragma once

// The stacks: children along one axis with spacing, sharing the offered length by flexibility
// (the least flexible child is offered its share first, higher layout priorities before lower);
// and the depth stack, children on top of each other.
#include "ui/Alignment.h"
#include "ui/Layout.h"

#include <vector>

namespace tarnwick::ui {

inline constexpr double defaultSpacing = 8;

class StackLayout : public Layout
{
public:
    // Vertical: children top to bottom, aligned across by `horizontal`; else leading to trailing,
    // aligned by `vertical`.
    StackLayout(bool vertical, double spacing, HorizontalAlignment horizontal, VerticalAlignment vertical_);

    bool sameAs(const Layout& other) const override
    {
        const auto* o = exactly<StackLayout>(other);
        return o && o->m_vertical == m_vertical && o->m_spacing == m_spacing && o->m_horizontal == m_horizontal && o->m_verticalAlignment == m_verticalAlignment;
    }
    QSizeF sizeThatFits(const ProposedSize& proposal, const LayoutSubviews& subviews) const override;
    void placeSubviews(const QRectF& bounds, const ProposedSize& proposal,
                       const LayoutSubviews& subviews) const override;
    std::optional<double> baseline(const QSizeF& size, const LayoutSubviews& subviews, bool last) const override;

private:
    struct Child
    {
        ProposedSize proposal;
        QRectF frame; // relative to the stack's top-leading corner
        double minimum = 0;
        double flexibility = 0;
        double ascent = 0;
    };
    struct Arrangement
    {
        std::vector<Child> children;
        QSizeF size;
    };
    Arrangement arrange(const ProposedSize& proposal, const LayoutSubviews& subviews) const;

    bool m_vertical;
    double m_spacing;
    HorizontalAlignment m_horizontal;
    VerticalAlignment m_verticalAlignment;
};

class ZStackLayout : public Layout
{
public:
    explicit ZStackLayout(Alignment alignment) : m_alignment(alignment) {}

    bool sameAs(const Layout& other) const override
    {
        const auto* o = exactly<ZStackLayout>(other);
        return o && o->m_alignment == m_alignment;
    }
    QSizeF sizeThatFits(const ProposedSize& proposal, const LayoutSubviews& subviews) const override;
    void placeSubviews(const QRectF& bounds, const ProposedSize& proposal,
                       const LayoutSubviews& subviews) const override;

private:
    Alignment m_alignment;
};

} // namespace tarnwick::ui

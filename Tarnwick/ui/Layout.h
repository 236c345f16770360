#pragma once

// The layout protocol: a parent proposes sizes to its subviews, each answers the size it wants
// (sizeThatFits), and the parent places them (placeSubviews). Stacks, frames and padding are layouts;
// a custom layout implements the same two calls.
#include "ui/ProposedSize.h"
#include "ui/UnitPoint.h"

#include <QRectF>
#include <QSizeF>
#include <optional>
#include <typeinfo>
#include <vector>

namespace tarnwick::ui {

class Node;
struct LayoutContext;

// One subview as a layout sees it.
class LayoutSubview
{
public:
    // `context` is what its parent is being placed with; none outside placement.
    explicit LayoutSubview(Node* node, const LayoutContext* context = nullptr) : m_node(node), m_context(context) {}

    QSizeF sizeThatFits(const ProposedSize& proposal) const;
    // Places the subview at the size it answers for the proposal, with its anchor point on the position.
    void place(const QPointF& position, UnitPoint anchor, const ProposedSize& proposal) const;
    double priority() const;
    // Distance from the top of a subview of the given size to its first or last text baseline.
    std::optional<double> baseline(const QSizeF& size, bool last) const;
    // Spacers of a stack are flexible along the stack's axis only.
    bool isSpacer() const;

private:
    Node* m_node;
    const LayoutContext* m_context;
};

using LayoutSubviews = std::vector<LayoutSubview>;

class Layout
{
public:
    virtual ~Layout() = default;

    virtual QSizeF sizeThatFits(const ProposedSize& proposal, const LayoutSubviews& subviews) const = 0;
    // Bounds are in the root's coordinates; place every subview inside them. A subview left
    // unplaced is neither drawn, hit nor read out until a later layout places it again.
    virtual void placeSubviews(const QRectF& bounds, const ProposedSize& proposal,
                               const LayoutSubviews& subviews) const = 0;
    virtual std::optional<double> baseline(const QSizeF& size, const LayoutSubviews& subviews, bool last) const
    {
        (void)size;
        (void)subviews;
        (void)last;
        return std::nullopt;
    }
    // Whether `other` answers every proposal for the same subviews as this layout does. A layout
    // that says so keeps its answers across rebuilds of an unchanged tree.
    virtual bool sameAs(const Layout& other) const
    {
        (void)other;
        return false;
    }
};

// The layout as an `L` when it is exactly of that kind; null otherwise.
template <class L> const L* exactly(const Layout& layout)
{
    return typeid(layout) == typeid(L) ? static_cast<const L*>(&layout) : nullptr;
}

} // namespace tarnwick::ui

#pragma once

// The layout protocol: a parent proposes sizes to its subviews, each answers the size it wants
// (sizeThatFits), and the parent places them (placeSubviews). Stacks, frames and padding are layouts;
// a custom layout implements the same two calls.
#include "ui/ProposedSize.h"
#include "ui/UnitPoint.h"

#include <QRectF>
#include <QSizeF>
#include <concepts>
#include <memory>
#include <optional>
#include <type_traits>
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
    // Layouts compare as values. A kind that declares `bool operator==(const Kind&) const = default;`
    // is the same as another of its kind with equal members, so its node keeps its answers across
    // builds that give an equal one; a kind that declares none is the same as itself only. This
    // one compares nothing: it lets the kinds default theirs.
    bool operator==(const Layout&) const = default;
};

// The layout as an `L` when it is exactly of that kind; null otherwise.
template <class L> const L* exactly(const Layout& layout)
{
    return typeid(layout) == typeid(L) ? static_cast<const L*>(&layout) : nullptr;
}

// A layout as a view holds it, with the comparison of its kind.
class SharedLayout
{
public:
    template <std::derived_from<Layout> L>
    SharedLayout(std::shared_ptr<L> layout) : m_layout(std::move(layout)), m_same(&same<std::remove_const_t<L>>)
    {
    }

    const Layout& operator*() const { return *m_layout; }
    const Layout* operator->() const { return m_layout.get(); }
    // Whether the two answer every proposal for the same subviews alike.
    bool operator==(const SharedLayout& other) const
    {
        return m_layout == other.m_layout || m_same(*m_layout, *other.m_layout);
    }

private:
    template <class M> struct MemberOf;
    template <class C, class F> struct MemberOf<F C::*>
    {
        using type = C;
    };
    template <class L> static bool same(const Layout& a, const Layout& b)
    {
        // Only a kind that compares its own members.
        if constexpr (std::is_same_v<typename MemberOf<decltype(&L::operator==)>::type, L>) {
            const L* x = exactly<L>(a);
            const L* y = exactly<L>(b);
            return x && y && *x == *y;
        } else {
            return false;
        }
    }

    std::shared_ptr<const Layout> m_layout;
    bool (*m_same)(const Layout&, const Layout&);
};

} // namespace tarnwick::ui

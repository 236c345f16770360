#include "ui/engine/LayoutNode.h"

namespace tarnwick::ui {

QSizeF LayoutSubview::sizeThatFits(const ProposedSize& proposal) const
{
    return m_node->sizeThatFits(proposal);
}

void LayoutSubview::place(const QPointF& position, UnitPoint anchor, const ProposedSize& proposal) const
{
    const QSizeF size = m_node->sizeThatFits(proposal);
    m_node->place(QRectF(position - QPointF(anchor.x * size.width(), anchor.y * size.height()), size));
}

double LayoutSubview::priority() const
{
    return m_node->layoutPriority;
}

std::optional<double> LayoutSubview::baseline(const QSizeF& size, bool last) const
{
    return m_node->baseline(size, last);
}

bool LayoutSubview::isSpacer() const
{
    return m_node->isSpacer();
}

const LayoutSubviews& LayoutNode::subviews()
{
    if (m_subviewCount != children.size() || m_subviews.size() != children.size()) {
        m_subviews.clear();
        for (auto& child : children)
            m_subviews.emplace_back(child.get());
        m_subviewCount = children.size();
    }
    return m_subviews;
}

QSizeF LayoutNode::measure(const ProposedSize& proposal)
{
    return m_layout->sizeThatFits(proposal, subviews());
}

void LayoutNode::layoutChildren(const QRectF& rect)
{
    m_layout->placeSubviews(rect, ProposedSize::of(rect.size()), subviews());
}

std::optional<double> LayoutNode::baseline(const QSizeF& size, bool last)
{
    return m_layout->baseline(size, subviews(), last);
}

} // namespace tarnwick::ui

#include "ui/engine/LayoutNode.h"

#include "ui/engine/ModifierLayouts.h"
#include "ui/engine/StackLayout.h"

#include <typeinfo>

namespace tarnwick::ui {

QSizeF LayoutSubview::sizeThatFits(const ProposedSize& proposal) const
{
    return m_node->sizeThatFits(proposal);
}

void LayoutSubview::place(const QPointF& position, UnitPoint anchor, const ProposedSize& proposal) const
{
    const QSizeF size = m_node->sizeThatFits(proposal);
    const QRectF rect(position - QPointF(anchor.x * size.width(), anchor.y * size.height()), size);
    m_node->place(rect, m_context ? *m_context : LayoutContext{});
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

const LayoutSubviews& LayoutNode::subviews(const LayoutContext* context)
{
    if (m_subviewCount != children.size() || m_subviews.size() != children.size()) {
        m_subviews.clear();
        m_subviews.reserve(children.size());
        for (auto& child : children)
            m_subviews.emplace_back(child.get(), context);
        m_subviewCount = children.size();
        m_subviewContext = context;
    } else if (m_subviewContext != context) {
        for (std::size_t i = 0; i < children.size(); ++i)
            m_subviews[i] = LayoutSubview(children[i].get(), context);
        m_subviewContext = context;
    }
    return m_subviews;
}

QSizeF LayoutNode::measure(const ProposedSize& proposal)
{
    return m_layout->sizeThatFits(proposal, subviews());
}

bool LayoutNode::update(SharedLayout layout)
{
    // Its subviews are filled in again for the children it gets now.
    m_subviewCount = 0;
    const bool same = layout == m_layout;
    m_layout = std::move(layout);
    return same;
}

bool LayoutNode::sizedByChildren() const
{
    const Layout& layout = *m_layout;
    if (typeid(layout) != typeid(FixedFrameLayout))
        return true;
    const auto& frame = static_cast<const FixedFrameLayout&>(layout).frame();
    return !frame.width || !frame.height;
}

std::uint8_t LayoutNode::computeIndependence()
{
    // Only layouts whose answers are known to follow their children's; any other may read any length.
    const Layout& layout = *m_layout;
    const std::type_info& type = typeid(layout);
    if (type == typeid(StackLayout) || type == typeid(ZStackLayout))
        return childrenIndependence();
    if (type == typeid(PaddingLayout))
        return contentIndependence();
    if (type == typeid(LayersLayout)) {
        const std::size_t primary = static_cast<const LayersLayout&>(layout).primary();
        return primary < children.size() ? children[primary]->independence() : std::uint8_t(ofBoth);
    }
    if (type == typeid(FixedFrameLayout)) {
        const auto& frame = static_cast<const FixedFrameLayout&>(layout).frame();
        return std::uint8_t((frame.width ? ofWidth : 0) | (frame.height ? ofHeight : 0) | contentIndependence());
    }
    if (type == typeid(FlexibleFrameLayout)) {
        // A length the frame leaves free is its content's, offered as proposed.
        const auto& f = static_cast<const FlexibleFrameLayout&>(layout).frame();
        const bool freeWidth = !f.minWidth && !f.idealWidth && !f.maxWidth;
        const bool freeHeight = !f.minHeight && !f.idealHeight && !f.maxHeight;
        return std::uint8_t(((freeWidth ? ofWidth : 0) | (freeHeight ? ofHeight : 0)) & contentIndependence());
    }
    if (type == typeid(FixedSizeLayout)) {
        const auto& fixed = static_cast<const FixedSizeLayout&>(layout);
        return std::uint8_t((fixed.horizontal() ? ofWidth : 0) | (fixed.vertical() ? ofHeight : 0) |
                            contentIndependence());
    }
    return 0;
}

void LayoutNode::layoutChildren(const QRectF& rect, const LayoutContext& context)
{
    for (auto& child : children)
        child->leftUnplaced = true;
    m_layout->placeSubviews(rect, ProposedSize::of(rect.size()), subviews(&context));
    // The context lives no longer than this placement.
    subviews(nullptr);
}

std::optional<double> LayoutNode::computeBaseline(const QSizeF& size, bool last)
{
    return m_layout->baseline(size, subviews(), last);
}

} // namespace tarnwick::ui

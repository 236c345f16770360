#pragma once

// A node whose children are arranged by a Layout: stacks, frames, padding and custom layouts.
#include "ui/Layout.h"
#include "ui/engine/Node.h"

#include <memory>

namespace tarnwick::ui {

class LayoutNode : public Node
{
public:
    LayoutNode(const ResolveContext& context, SharedLayout layout)
        : Node(context), m_layout(std::move(layout))
    {
    }

    bool update(SharedLayout layout);

protected:
    QSizeF measure(const ProposedSize& proposal) override;
    std::uint8_t computeIndependence() override;
    std::optional<double> computeBaseline(const QSizeF& size, bool last) override;
    bool sizedByChildren() const override;
    void layoutChildren(const QRectF& rect, const LayoutContext& context) override;

private:
    // The children as subviews; placing them passes on `context`.
    const LayoutSubviews& subviews(const LayoutContext* context = nullptr);

    SharedLayout m_layout;
    LayoutSubviews m_subviews;
    std::size_t m_subviewCount = 0;
    const LayoutContext* m_subviewContext = nullptr;
};

} // namespace tarnwick::ui

#include "ui/engine/InteractionNode.h"

#include "ui/EnvironmentValues.h"
#include "ui/FocusRing.h"
#include "ui/paint/DisplayList.h"

namespace tarnwick::ui {

bool InteractionNode::isEnabled() const
{
    return environment.get<IsEnabledKey>();
}

QSizeF InteractionNode::measure(const ProposedSize& proposal)
{
    return children.empty() ? QSizeF(0, 0) : children.front()->sizeThatFits(proposal);
}

bool InteractionNode::containsContent(const QPointF& point) const
{
    return handlers().contentShape && handlers().contentShape->contains(presented, point);
}

bool InteractionNode::hitTest(const QPointF& point, std::vector<Node*>& path)
{
    if (!handlers().hitTesting)
        return false;
    // A content shape replaces the drawn content as the area that takes input.
    if (handlers().contentShape) {
        if (!handlers().contentShape->contains(presented, point))
            return false;
        if (!hitTestChildren(point, path))
            path.push_back(this);
        return true;
    }
    return Node::hitTest(point, path);
}

void InteractionNode::record(DisplayList& list) const
{
    recordChildren(list);
    if (!showsFocusRing)
        return;
    const auto& ring = environment.get<FocusRingKey>();
    for (const auto& stroke : ring.strokes) {
        StrokeStyle style;
        style.lineWidth = stroke.lineWidth;
        list.addStroke(ring.outline.inset(-stroke.outset), presented, stroke.color, style);
    }
}

bool InteractionNode::covers(const QPointF& point)
{
    std::vector<Node*> path;
    return hitTest(point, path);
}

} // namespace tarnwick::ui

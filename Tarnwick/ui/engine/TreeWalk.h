#pragma once

// Walks over a node and its descendants in tree order.
#include "ui/engine/Node.h"

namespace tarnwick::ui::detail {

template <class F> void walkNodes(Node* node, F&& visit)
{
    if (!node)
        return;
    visit(node);
    for (auto& child : node->children)
        walkNodes(child.get(), visit);
}

// Only what the last present showed: scrolled-out content is skipped.
template <class F> void walkShownNodes(Node* node, F&& visit)
{
    if (!node || node->culled)
        return;
    visit(node);
    for (auto& child : node->children)
        walkShownNodes(child.get(), visit);
}

} // namespace tarnwick::ui::detail

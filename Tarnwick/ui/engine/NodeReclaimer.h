#pragma once

// While a scene builds its whole tree again, each new node takes the place of the old node of the
// same identity once its subtree is complete: the old node's departing views move over, its layout
// answers are kept when nothing that sizes them changed, and what the new subtree replaced is
// freed at once, while it is still in the cache (the next nodes are made in the same blocks). Old
// nodes no new node took stay, as leftovers, for their removal transitions.
#include "ui/engine/Node.h"
#include "ui/engine/NodeIndex.h"

#include <memory>
#include <optional>
#include <vector>

namespace tarnwick::ui {

class NodeReclaimer
{
public:
    struct Leftover
    {
        std::unique_ptr<Node> node; // its parent pointer is cleared: the parent is gone
        std::optional<Identity> parent;
    };

    // `previous` indexes the old tree; the entries of taken nodes are marked, so only its keys
    // stay meaningful. `slot` (the building resolver's) points here until this is destroyed.
    NodeReclaimer(NodeIndex& previous, NodeReclaimer*& slot);
    ~NodeReclaimer();
    NodeReclaimer(const NodeReclaimer&) = delete;
    NodeReclaimer& operator=(const NodeReclaimer&) = delete;

    // `node` is new and complete: nothing the build does later changes it, only its parent's.
    void reclaim(Node& node);
    // What no new node took, with the old root unless a new node took it.
    std::vector<Leftover> finish(std::unique_ptr<Node> oldRoot);

private:
    NodeIndex& m_previous;
    NodeReclaimer*& m_slot;
    std::vector<Leftover> m_leftovers;
};

} // namespace tarnwick::ui

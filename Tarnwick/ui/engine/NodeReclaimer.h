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
    // stay meaningful. Active on this thread until destroyed.
    explicit NodeReclaimer(NodeIndex& previous);
    ~NodeReclaimer();
    NodeReclaimer(const NodeReclaimer&) = delete;
    NodeReclaimer& operator=(const NodeReclaimer&) = delete;

    // The reclaimer of the build running on this thread, if any.
    static NodeReclaimer* active();

    // `node` is new and complete (it is being given a parent, or it is the root). Once per node.
    void reclaim(Node& node);
    // What no new node took, with the old root unless a new node took it.
    std::vector<Leftover> finish(std::unique_ptr<Node> oldRoot);

private:
    NodeIndex& m_previous;
    std::vector<Leftover> m_leftovers;
    NodeReclaimer* m_outer;
};

} // namespace tarnwick::ui

#include "ui/engine/NodeReclaimer.h"

namespace tarnwick::ui {
namespace {

// Marks an index entry whose node a new node took: the old node may be gone already.
Node* takenMark()
{
    static char mark;
    return reinterpret_cast<Node*>(&mark);
}

} // namespace

NodeReclaimer::NodeReclaimer(NodeIndex& previous, NodeReclaimer*& slot) : m_previous(previous), m_slot(slot)
{
    m_slot = this;
}

NodeReclaimer::~NodeReclaimer()
{
    m_slot = nullptr;
}

void NodeReclaimer::reclaim(Node& node)
{
    auto it = m_previous.find(node.identity);
    if (it == m_previous.end() || it->second == takenMark())
        return;
    Node& old = *it->second;
    it->second = takenMark();
    old.reclaimed = true;
    for (auto& d : old.departing)
        node.departing.push_back(std::move(d));
    old.departing.clear();
    node.keepLayoutOf(old);
    // The children new nodes took were reclaimed before this one; the others may still be taken
    // later, or leave.
    for (auto& child : old.children)
        if (!child->reclaimed) {
            child->parent = nullptr;
            m_leftovers.push_back({std::move(child), old.identity});
        }
    old.children.clear();
}

std::vector<NodeReclaimer::Leftover> NodeReclaimer::finish(std::unique_ptr<Node> oldRoot)
{
    if (oldRoot && !oldRoot->reclaimed)
        m_leftovers.push_back({std::move(oldRoot), std::nullopt});
    return std::move(m_leftovers);
}

} // namespace tarnwick::ui

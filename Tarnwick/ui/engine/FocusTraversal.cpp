#include "ui/engine/FocusTraversal.h"

#include "ui/EnvironmentValues.h"
#include "ui/engine/InteractionNode.h"
#include "ui/engine/TextInputNode.h"

namespace tarnwick::ui::detail {
namespace {

bool inert(Node* node)
{
    if (node->isHidden())
        return true;
    auto* i = node->asInteraction();
    return i && !i->handlers().hitTesting;
}

bool holds(Node* ancestor, Node* node)
{
    for (Node* n = node; n; n = n->parent)
        if (n == ancestor)
            return true;
    return false;
}

// Stops at the first stop when `first` is set.
void collect(Node* node, std::vector<Node*>& order, Node* keep, bool first = false)
{
    if (inert(node) || (!node->environment.get<IsEnabledKey>() && !(keep && holds(node, keep))))
        return;
    if (node == keep || takesFocus(node)) {
        order.push_back(node);
        return;
    }
    for (auto& child : node->children) {
        collect(child.get(), order, keep, first);
        if (first && !order.empty())
            return;
    }
}

} // namespace

bool takesFocus(Node* node)
{
    if (!node->environment.get<IsEnabledKey>())
        return false;
    if (auto* i = node->asInteraction())
        return i->handlers().focusable;
    return node->asTextInput() != nullptr;
}

bool isFocusScope(Node* node)
{
    auto* i = node->asInteraction();
    return i && i->handlers().focusScope;
}

bool canHoldFocus(Node* node)
{
    if (!takesFocus(node) && !isFocusScope(node))
        return false;
    for (Node* n = node; n; n = n->parent)
        if (inert(n))
            return false;
    return true;
}

bool canKeepFocus(Node* node)
{
    if (canHoldFocus(node))
        return true;
    auto* i = node->asInteraction();
    if (!i || !i->handlers().focusable)
        return false;
    for (Node* n = node; n; n = n->parent)
        if (inert(n))
            return false;
    return true;
}

namespace {

std::vector<Node*> stopsIn(Node* root, Node* keep, bool first)
{
    std::vector<Node*> order;
    if (!root || inert(root))
        return order;
    // A scope is a container, never a stop of its own.
    if (isFocusScope(root)) {
        for (auto& child : root->children) {
            collect(child.get(), order, keep, first);
            if (first && !order.empty())
                break;
        }
    } else {
        collect(root, order, keep, first);
    }
    return order;
}

} // namespace

std::vector<Node*> focusOrder(Node* root, Node* keep)
{
    return stopsIn(root, keep, false);
}

bool hasFocusStop(Node* root)
{
    return !stopsIn(root, nullptr, true).empty();
}

Node* enclosingScope(Node* node)
{
    for (Node* n = node; n; n = n->parent)
        if (isFocusScope(n))
            return n;
    return nullptr;
}

Node* focusTargetOfPress(const std::vector<Node*>& path)
{
    Node* target = nullptr;
    for (Node* node : path) {
        if (isFocusScope(node))
            return target ? target : node;
        if (takesFocus(node))
            target = node;
    }
    return target;
}

std::function<void()> pressAction(Node* node)
{
    auto* i = node->asInteraction();
    if (i && i->isEnabled()) {
        if (i->handlers().buttonAction)
            return i->handlers().buttonAction;
        if (i->handlers().onTap && i->handlers().tapCount == 1)
            return i->handlers().onTap;
    }
    for (auto& child : node->children)
        if (!inert(child.get()))
            if (auto action = pressAction(child.get()))
                return action;
    return nullptr;
}

} // namespace tarnwick::ui::detail

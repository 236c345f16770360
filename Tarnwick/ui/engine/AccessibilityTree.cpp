#include "ui/engine/AccessibilityTree.h"

#include "ui/EnvironmentValues.h"
#include "ui/engine/FocusTraversal.h"
#include "ui/engine/InteractionNode.h"
#include "ui/engine/LeafNodes.h"
#include "ui/engine/TextInputNode.h"

#include <algorithm>
#include <unordered_set>

namespace tarnwick::ui {
namespace {

constexpr auto notCombined =
    AccessibilityTraits(~(std::uint32_t(AccessibilityTraits::staticText) | std::uint32_t(AccessibilityTraits::textField) |
                          std::uint32_t(AccessibilityTraits::activeItem)));

// The node's own info with its kind's defaults; absent when the node is no element.
std::optional<AccessibilityInfo> elementInfo(Node& node)
{
    AccessibilityInfo info = node.accessibility ? *node.accessibility : AccessibilityInfo{};
    if (info.announcer)
        info.label = info.announcer.text();
    if (auto* text = node.asText()) {
        if (!info.label)
            info.label = text->plainText();
        info.traits = info.traits | AccessibilityTraits::staticText;
        info.children = AccessibilityChildren::ignore;
        return info;
    }
    if (auto* input = node.asTextInput()) {
        if (input->hosted())
            return std::nullopt;
        const TextInputSlot slot = input->slot();
        if (!info.label)
            info.label = slot.accessibilityLabel;
        // A secure field's characters are never read out.
        if (!info.value && !slot.options.secure)
            info.value = slot.text.get();
        info.traits = info.traits | AccessibilityTraits::textField;
        info.children = AccessibilityChildren::ignore;
        return info;
    }
    if (auto* i = node.asInteraction(); i && i->handlers().buttonAction) {
        info.traits = info.traits | AccessibilityTraits::button;
        if (!info.children)
            info.children = AccessibilityChildren::combine;
        return info;
    }
    if (!node.accessibility)
        return std::nullopt;
    if (!info.label && !info.value && !info.hint && info.traits == AccessibilityTraits::none && !info.children)
        return std::nullopt;
    if (!info.children)
        info.children = AccessibilityChildren::contain;
    return info;
}

bool skipped(const Node& node)
{
    const AccessibilityInfo* info = node.accessibility.get();
    return node.culled || node.isHidden() ||
           (info && (info->hidden || (info->announcer && info->announcer.text().empty())));
}

InteractionNode* tapNode(Node& node)
{
    auto* i = node.asInteraction();
    return i && i->handlers().hitTesting && (i->handlers().buttonAction || i->handlers().onTap) ? i : nullptr;
}

InteractionNode* tapInside(Node& node)
{
    if (skipped(node))
        return nullptr;
    if (auto* i = tapNode(node))
        return i;
    for (auto& child : node.children)
        if (auto* i = tapInside(*child))
            return i;
    return nullptr;
}

InteractionNode* findTap(Node& element, AccessibilityChildren children)
{
    if (auto* i = tapNode(element))
        return i;
    if (children != AccessibilityChildren::contain)
        for (auto& child : element.children)
            if (auto* i = tapInside(*child))
                return i;
    for (Node* p = element.parent; p; p = p->parent)
        if (auto* i = tapNode(*p))
            return i;
    return nullptr;
}

// Whether keyboard focus can rest on the element: on its view, or on one it reads as its own.
bool focusableIn(Node& node, AccessibilityChildren children)
{
    if (detail::takesFocus(&node))
        return true;
    if (children == AccessibilityChildren::contain)
        return false;
    for (auto& child : node.children)
        if (!skipped(*child) && focusableIn(*child, children))
            return true;
    return false;
}

void joinInto(std::string& joined, const std::string& part)
{
    if (part.empty())
        return;
    if (!joined.empty())
        joined += ", ";
    joined += part;
}

class Builder
{
public:
    Builder(AccessibilityTree& tree, std::optional<Identity> focused) : m_tree(tree), m_focused(focused) {}

    // `hint`: the tooltip of a view around this one, read as the hint of the elements inside it.
    void visit(Node& node, std::optional<std::size_t> parent, const std::string* hint = nullptr)
    {
        if (skipped(node))
            return;
        const auto info = elementInfo(node);
        if (!info) {
            if (m_focused && node.identity == *m_focused && parent)
                m_tree.elements[*parent].focused = true;
            if (auto* i = node.asInteraction(); i && i->handlers().help)
                hint = &*i->handlers().help;
            for (auto& child : node.children)
                visit(*child, parent, hint);
            return;
        }
        const std::size_t index = m_tree.elements.size();
        AccessibilityElement e;
        e.identity = node.identity;
        while (!m_seen.insert(e.identity).second)
            e.identity = mixIdentity(e.identity, 1);
        e.traits = info->traits;
        e.label = info->label.value_or(std::string());
        e.value = info->value.value_or(std::string());
        e.hint = info->hint ? *info->hint : hint ? *hint : std::string();
        e.frame = node.presented;
        e.enabled = node.environment.get<IsEnabledKey>();
        e.focused = m_focused && node.identity == *m_focused;
        e.pressable = findTap(node, *info->children) != nullptr;
        e.focusable = focusableIn(node, *info->children);
        e.parent = parent;
        m_tree.elements.push_back(std::move(e));
        m_tree.nodes.push_back(&node);
        if (parent)
            m_tree.elements[*parent].children.push_back(index);
        if (*info->children == AccessibilityChildren::contain) {
            for (auto& child : node.children)
                visit(*child, index);
        } else if (*info->children == AccessibilityChildren::combine) {
            combine(node, index, *info);
        }
    }

private:
    // The element reads the elements inside it as part of itself: their labels and values joined,
    // their traits (but text kinds) added.
    void combine(Node& node, std::size_t index, const AccessibilityInfo& info)
    {
        AccessibilityTree inner;
        Builder sub(inner, m_focused);
        for (auto& child : node.children)
            sub.visit(*child, std::nullopt);
        auto& e = m_tree.elements[index];
        std::string label;
        std::string value;
        for (const auto& part : inner.elements) {
            joinInto(label, part.label);
            joinInto(value, part.value);
            e.traits = e.traits | (part.traits & notCombined);
            e.focused = e.focused || part.focused;
        }
        if (!info.label)
            e.label = std::move(label);
        if (!info.value)
            e.value = std::move(value);
    }

    AccessibilityTree& m_tree;
    std::optional<Identity> m_focused;
    std::unordered_set<Identity> m_seen;
};

// Focus held by a view inside an element that reads its children as its own, or around one: the
// nearest element around it, else the first inside it.
void markFocusedAround(AccessibilityTree& tree, Node* root, Identity focused)
{
    Node* node = nullptr;
    std::vector<Node*> stack{root};
    while (!stack.empty() && !node) {
        Node* n = stack.back();
        stack.pop_back();
        if (n->identity == focused)
            node = n;
        for (auto& child : n->children)
            stack.push_back(child.get());
    }
    if (!node)
        return;
    for (Node* p = node; p; p = p->parent)
        for (std::size_t i = 0; i < tree.nodes.size(); ++i)
            if (tree.nodes[i] == p) {
                tree.elements[i].focused = true;
                return;
            }
    for (std::size_t i = 0; i < tree.nodes.size(); ++i)
        for (Node* p = tree.nodes[i]->parent; p; p = p->parent)
            if (p == node) {
                tree.elements[i].focused = true;
                return;
            }
}

// An active item inside the focused view takes the focus from the elements around it.
void passFocusToActiveItem(AccessibilityTree& tree, Identity focused)
{
    for (std::size_t i = 0; i < tree.elements.size(); ++i) {
        if (!hasTrait(tree.elements[i].traits, AccessibilityTraits::activeItem))
            continue;
        for (Node* p = tree.nodes[i]->parent; p; p = p->parent)
            if (p->identity == focused) {
                for (auto& e : tree.elements)
                    e.focused = false;
                tree.elements[i].focused = true;
                return;
            }
    }
}

} // namespace

AccessibilityTree AccessibilityTree::of(Node* root, std::optional<Identity> focused)
{
    AccessibilityTree tree;
    if (!root)
        return tree;
    Builder(tree, focused).visit(*root, std::nullopt);
    if (focused && std::none_of(tree.elements.begin(), tree.elements.end(), [](const auto& e) { return e.focused; }))
        markFocusedAround(tree, root, *focused);
    if (focused)
        passFocusToActiveItem(tree, *focused);
    return tree;
}

std::function<void()> AccessibilityTree::tapOf(Node& element)
{
    const auto info = elementInfo(element);
    auto* i = findTap(element,
                      info ? info->children.value_or(AccessibilityChildren::contain) : AccessibilityChildren::contain);
    if (!i || !i->isEnabled())
        return nullptr;
    if (i->handlers().buttonAction)
        return i->handlers().buttonAction;
    return i->handlers().onTap;
}

} // namespace tarnwick::ui

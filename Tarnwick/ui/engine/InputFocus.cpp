#include "ui/engine/FocusTraversal.h"
#include "ui/engine/InputRouter.h"

#include <algorithm>

namespace tarnwick::ui {
namespace {

bool plain(Qt::KeyboardModifiers modifiers)
{
    return !(modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool pressesFocused(int key, Qt::KeyboardModifiers modifiers)
{
    return plain(modifiers) && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter);
}

} // namespace

Node* InputRouter::focusedNode() const
{
    return m_focused ? m_build.find(*m_focused) : nullptr;
}

void InputRouter::focusOn(Node* node, bool visible, bool reveal)
{
    const std::optional<Identity> next = node ? std::optional(node->identity) : std::nullopt;
    const bool moved = next != m_focused;
    if (!moved && visible == m_focusVisible)
        return;
    m_focused = next;
    m_focusVisible = node && visible;
    if (moved) {
        m_focusAncestors.clear();
        for (Node* n = node ? node->parent : nullptr; n; n = n->parent)
            m_focusAncestors.push_back(n->identity);
    }
    // Focus that leaves a scope does not come back to where it was before the scope opened.
    if (moved && m_focusReturn && (!node || !detail::enclosingScope(node)))
        m_focusReturn.reset();
    // A binding hears when its view takes focus even when it already reads true: one that asks for
    // focus until its view holds it ends its request there.
    for (InteractionNode* i : m_build.focusWatched())
        if (i->handlers().focused) {
            const bool holds = m_focused == i->identity;
            if (i->handlers().focused->get() != holds || (holds && moved))
                i->handlers().focused->set(holds);
        }
    if (m_ringShown) {
        if (auto* i = m_build.interaction(*m_ringShown))
            i->showsFocusRing = false;
        m_ringShown.reset();
    }
    if (auto* i = node && m_focusVisible ? node->asInteraction() : nullptr) {
        i->showsFocusRing = true;
        m_ringShown = i->identity;
    }
    // The keyboard (or a view that asked for focus) brings what it focuses into view, innermost
    // scroll view first.
    std::vector<ScrollNode*> scrolled;
    if (node && (m_focusVisible || reveal) && moved)
        for (Node* n = node->parent; n; n = n->parent)
            if (auto* s = n->asScroll(); s && s->reveal(node))
                scrolled.push_back(s);
    if (!scrolled.empty())
        this->scrolled(scrolled);
    else
        m_frames.changed();
    if (moved && m_hooks.focusChanged)
        m_build.queue(m_hooks.focusChanged);
}

void InputRouter::syncFocus()
{
    Node* node = focusedNode();
    if (m_focused && (!node || !detail::canKeepFocus(node))) {
        // The view that held focus left: to a view whose binding asks for it (what closed the
        // view hands focus on), else back to where focus was before it (a menu closed). Else focus
        // the keyboard gave goes to the first stop of the nearest section still shown around
        // where it was (a sidebar group that replaced the other), so it is never dropped.
        Node* back = nullptr;
        for (InteractionNode* i : m_build.focusWatched())
            if (!back && i->handlers().focused && i->handlers().focused->get() && detail::canHoldFocus(i))
                back = i;
        if (!back && m_focusReturn) {
            if (Node* n = m_build.find(*m_focusReturn); n && detail::canHoldFocus(n))
                back = n;
        } else if (!back && m_focusVisible) {
            // An ancestor inside content that hid with the view (a pane faded out) offers nothing:
            // its stops cannot hold focus either.
            for (const Identity ancestor : m_focusAncestors) {
                Node* n = m_build.find(ancestor);
                const auto order = n ? detail::focusOrder(n) : std::vector<Node*>();
                if (!order.empty() && detail::canHoldFocus(order.front())) {
                    back = order.front();
                    break;
                }
            }
        }
        focusOn(back, m_focusVisible);
        m_focusReturn.reset();
    } else if (auto* i = node && m_focusVisible ? node->asInteraction() : nullptr; i && !i->showsFocusRing) {
        // The view was built again: the ring goes on its new node.
        i->showsFocusRing = true;
        m_ringShown = i->identity;
        m_frames.changed();
    }
    // A scope that appeared (a menu that opened) takes focus: its first view when the keyboard
    // was in use, else the scope itself, so arrows and Escape reach it.
    std::unordered_set<Identity> scopes;
    for (InteractionNode* i : m_build.focusWatched()) {
        if (!i->handlers().focusScope)
            continue;
        scopes.insert(i->identity);
        if (m_knownScopes.count(i->identity) || !detail::canHoldFocus(i))
            continue;
        const auto before = m_focused;
        const auto order = detail::focusOrder(i);
        const bool visible = m_focusVisible;
        focusOn(visible && !order.empty() ? order.front() : i, visible);
        m_focusReturn = before;
    }
    m_knownScopes = std::move(scopes);
    // A binding set to true asks for focus; one cleared while its view holds focus lets it go,
    // unless another binding took it first (focus that moves between two views of a group).
    InteractionNode* asked = nullptr;
    bool released = false;
    for (InteractionNode* i : m_build.focusWatched()) {
        if (!i->handlers().focused)
            continue;
        const bool wants = i->handlers().focused->get();
        const bool holds = m_focused == i->identity;
        if (wants && !holds && !asked && detail::canHoldFocus(i))
            asked = i;
        else if (!wants && holds)
            released = true;
    }
    if (asked)
        focusOn(asked, m_focusVisible, true);
    else if (released)
        focusOn(nullptr, false);
}

bool InputRouter::moveFocusIn(Node* scope, Node* from, bool forward, bool wrap)
{
    auto order = detail::focusOrder(scope, from);
    // Views that are no Tab stop are passed over, except the one focus leaves.
    std::erase_if(order, [from](Node* node) {
        auto* i = node->asInteraction();
        return node != from && i && !i->handlers().tabStop;
    });
    if (order.empty())
        return false;
    auto it = std::find(order.begin(), order.end(), from);
    Node* next;
    if (it == order.end())
        next = forward ? order.front() : order.back();
    else if (forward ? std::next(it) == order.end() : it == order.begin())
        next = wrap ? (forward ? order.front() : order.back()) : nullptr;
    else
        next = forward ? *std::next(it) : *std::prev(it);
    if (!next)
        return false;
    focusOn(next, true);
    return true;
}

bool InputRouter::focusedKey(int key, Qt::KeyboardModifiers modifiers)
{
    Node* node = focusedNode();
    if (!node)
        return false;
    const KeyPress press{key, modifiers};
    for (Node* n = node; n; n = n->parent) {
        auto* i = n->asInteraction();
        if (!i)
            continue;
        if (const auto handler = i->handlers().onKeyPress; handler && handler(press))
            return true;
        if (n == node && !i->handlers().focusScope && pressesFocused(key, modifiers))
            if (const auto action = detail::pressAction(n)) {
                action();
                return true;
            }
        if (const auto scope = i->handlers().focusScope; scope && plain(modifiers)) {
            if (key == Qt::Key_Escape && scope->onExit) {
                scope->onExit();
                return true;
            }
            if (key == Qt::Key_Down || key == Qt::Key_Up)
                return moveFocusIn(n, node, key == Qt::Key_Down, true);
        }
    }
    return false;
}

bool InputRouter::moveFocus(bool forward, bool wrap)
{
    m_hooks.catchUp();
    Node* from = focusedNode();
    Node* scope = from ? detail::enclosingScope(from) : nullptr;
    const bool moved = moveFocusIn(scope ? scope : m_build.root(), from, forward, wrap || scope);
    m_build.runActions();
    return moved;
}

void InputRouter::clearFocus()
{
    m_focusReturn.reset();
    focusOn(nullptr, false);
    m_build.runActions();
}

bool InputRouter::hasFocusStops()
{
    m_hooks.catchUp();
    return detail::hasFocusStop(m_build.root());
}

void InputRouter::textInputFocusChanged(Identity identity, bool focused)
{
    if (focused) {
        Node* node = m_build.find(identity);
        if (node && m_focused != identity)
            focusOn(node, false);
    } else if (m_focused == identity) {
        focusOn(nullptr, false);
    }
    m_build.runActions();
}

} // namespace tarnwick::ui

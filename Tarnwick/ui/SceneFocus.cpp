#include "ui/engine/FocusTraversal.h"
#include "ui/engine/SceneImpl.h"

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

Node* Scene::Impl::focusedNode() const
{
    if (!focused)
        return nullptr;
    auto it = nodes.find(*focused);
    return it == nodes.end() ? nullptr : it->second;
}

void Scene::Impl::focusOn(Node* node, bool visible)
{
    const std::optional<Identity> next = node ? std::optional(node->identity) : std::nullopt;
    const bool moved = next != focused;
    if (!moved && visible == focusVisible)
        return;
    focused = next;
    focusVisible = node && visible;
    if (moved) {
        focusAncestors.clear();
        for (Node* n = node ? node->parent : nullptr; n; n = n->parent)
            focusAncestors.push_back(n->identity);
    }
    // Focus that leaves a scope does not come back to where it was before the scope opened.
    if (moved && focusReturn && (!node || !detail::enclosingScope(node)))
        focusReturn.reset();
    for (InteractionNode* i : focusWatched)
        if (i->handlers.focused) {
            const bool holds = focused == i->identity;
            if (i->handlers.focused->get() != holds)
                i->handlers.focused->set(holds);
        }
    Node* ringNode = nullptr;
    if (ringShown) {
        if (auto it = nodes.find(*ringShown); it != nodes.end())
            ringNode = it->second;
        if (auto* i = ringNode ? ringNode->asInteraction() : nullptr)
            i->showsFocusRing = false;
        ringShown.reset();
    }
    if (auto* i = node && focusVisible ? node->asInteraction() : nullptr) {
        i->showsFocusRing = true;
        ringShown = i->identity;
    }
    // The keyboard brings what it focuses into view, innermost scroll view first.
    bool scrolled = false;
    if (node && focusVisible && moved)
        for (Node* n = node->parent; n; n = n->parent)
            if (auto* s = dynamic_cast<ScrollNode*>(n))
                scrolled = s->reveal(node) || scrolled;
    if (scrolled)
        present();
    changed();
    if (moved && scene.onFocusChange)
        actions.push_back([this] {
            if (scene.onFocusChange)
                scene.onFocusChange();
        });
}

void Scene::Impl::syncFocus()
{
    Node* node = focusedNode();
    if (focused && (!node || !detail::canHoldFocus(node))) {
        // The view that held focus left (a menu closed): back to where focus was before it. Else
        // focus the keyboard gave goes to the first stop of the nearest section still shown around
        // where it was (a sidebar group that replaced the other), so it is never dropped.
        Node* back = nullptr;
        if (focusReturn) {
            if (auto it = nodes.find(*focusReturn); it != nodes.end() && detail::canHoldFocus(it->second))
                back = it->second;
        } else if (focusVisible) {
            for (const Identity ancestor : focusAncestors) {
                auto it = nodes.find(ancestor);
                if (it == nodes.end())
                    continue;
                const auto order = detail::focusOrder(it->second);
                if (!order.empty()) {
                    back = order.front();
                    break;
                }
            }
        }
        focusOn(back, focusVisible);
        focusReturn.reset();
    } else if (auto* i = node && focusVisible ? node->asInteraction() : nullptr; i && !i->showsFocusRing) {
        // The view was built again: the ring goes on its new node.
        i->showsFocusRing = true;
        ringShown = i->identity;
        changed();
    }
    // A scope that appeared (a menu that opened) takes focus: its first view when the keyboard
    // was in use, else the scope itself, so arrows and Escape reach it.
    std::unordered_set<Identity> scopes;
    for (InteractionNode* i : focusWatched) {
        if (!i->handlers.focusScope)
            continue;
        scopes.insert(i->identity);
        if (knownScopes.count(i->identity) || !detail::canHoldFocus(i))
            continue;
        const auto before = focused;
        const auto order = detail::focusOrder(i);
        const bool visible = focusVisible;
        focusOn(visible && !order.empty() ? order.front() : i, visible);
        focusReturn = before;
    }
    knownScopes = std::move(scopes);
    // A binding set to true asks for focus; one cleared while its view holds focus lets it go,
    // unless another binding took it first (focus that moves between two views of a group).
    InteractionNode* asked = nullptr;
    bool released = false;
    for (InteractionNode* i : focusWatched) {
        if (!i->handlers.focused)
            continue;
        const bool wants = i->handlers.focused->get();
        const bool holds = focused == i->identity;
        if (wants && !holds && !asked && detail::canHoldFocus(i))
            asked = i;
        else if (!wants && holds)
            released = true;
    }
    if (asked)
        focusOn(asked, focusVisible);
    else if (released)
        focusOn(nullptr, false);
}

bool Scene::Impl::moveFocusIn(Node* scope, Node* from, bool forward, bool wrap)
{
    auto order = detail::focusOrder(scope);
    // Views that are no Tab stop are passed over, except the one focus leaves.
    std::erase_if(order, [from](Node* node) {
        auto* i = node->asInteraction();
        return node != from && i && !i->handlers.tabStop;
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

bool Scene::Impl::focusedKey(int key, Qt::KeyboardModifiers modifiers)
{
    Node* node = focusedNode();
    if (!node)
        return false;
    const KeyPress press{key, modifiers};
    for (Node* n = node; n; n = n->parent) {
        auto* i = n->asInteraction();
        if (!i)
            continue;
        if (const auto handler = i->handlers.onKeyPress; handler && handler(press))
            return true;
        if (n == node && !i->handlers.focusScope && pressesFocused(key, modifiers))
            if (const auto action = detail::pressAction(n)) {
                action();
                return true;
            }
        if (const auto scope = i->handlers.focusScope; scope && plain(modifiers)) {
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

bool Scene::moveFocus(bool forward, bool wrap)
{
    auto& d = *m_impl;
    if (needsUpdate())
        update();
    Node* from = d.focusedNode();
    Node* scope = from ? detail::enclosingScope(from) : nullptr;
    const bool moved = d.moveFocusIn(scope ? scope : d.root.get(), from, forward, wrap || scope);
    d.runActions();
    return moved;
}

void Scene::clearFocus()
{
    auto& d = *m_impl;
    d.focusReturn.reset();
    d.focusOn(nullptr, false);
    d.runActions();
}

bool Scene::hasFocusStops()
{
    if (needsUpdate())
        update();
    return !detail::focusOrder(m_impl->root.get()).empty();
}

std::optional<Identity> Scene::focusedIdentity() const
{
    return m_impl->focused;
}

std::optional<QRectF> Scene::focusedFrame() const
{
    if (Node* node = m_impl->focusedNode())
        return node->presented;
    return std::nullopt;
}

bool Scene::isFocusVisible() const
{
    return m_impl->focusVisible;
}

void Scene::textInputFocusChanged(Identity identity, bool focused)
{
    auto& d = *m_impl;
    if (focused) {
        auto it = d.nodes.find(identity);
        if (it != d.nodes.end() && d.focused != identity)
            d.focusOn(it->second, false);
    } else if (d.focused == identity) {
        d.focusOn(nullptr, false);
    }
    d.runActions();
}

} // namespace tarnwick::ui

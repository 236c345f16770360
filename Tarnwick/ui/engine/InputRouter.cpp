#include "ui/engine/InputRouter.h"

#include "ui/engine/FocusTraversal.h"
#include "ui/engine/TreeWalk.h"

#include <algorithm>
#include <cmath>

namespace tarnwick::ui {

InputRouter::InputRouter(BuildOwner& build, FramePipeline& frames, Hooks hooks)
    : m_build(build), m_frames(frames), m_hooks(std::move(hooks))
{
}

void InputRouter::frameDone(bool laidOut, bool settled)
{
    if ((laidOut || settled) && m_pointer)
        m_build.queue([this] { updateHover(); });
    syncFocus();
}

const std::vector<Node*>& InputRouter::hitPath(const QPointF& point) const
{
    const std::uint64_t turns = m_frames.treeTurns();
    if (m_lastHit && m_lastHit->point == point && m_lastHit->treeTurns == turns)
        return m_lastHit->path;
    std::vector<Node*> path;
    if (Node* root = m_build.root())
        root->hitTest(point, path);
    m_lastHit = LastHit{point, turns, std::move(path)};
    return m_lastHit->path;
}

void InputRouter::pointerMoved(const QPointF& point)
{
    m_pointer = point;
    if (m_knobDrag) {
        Node* node = m_build.find(m_knobDrag->scroll);
        auto* s = node ? node->asScroll() : nullptr;
        const QPointF moved = point - m_knobDrag->start;
        if (s && s->dragKnob(m_knobDrag->startOffset, m_knobDrag->vertical ? moved.y() : moved.x()))
            scrolled({s});
        return;
    }
    updateHover();
    if (!m_press)
        return;
    auto* node = m_build.interaction(m_press->identity);
    if (!node)
        return;
    if (node->handlers().buttonPressed)
        node->handlers().buttonPressed->set(node->covers(point));
    if (const auto& drag = node->handlers().drag) {
        const QPointF moved = point - m_press->start;
        if (!m_press->dragging && std::hypot(moved.x(), moved.y()) >= drag->minimumDistance)
            m_press->dragging = true;
        if (m_press->dragging && drag->onChanged) {
            const QPointF origin = node->presented.topLeft();
            drag->onChanged(DragValue{m_press->start - origin, point - origin, moved});
        }
    }
}

void InputRouter::pointerPressed(const QPointF& point, int clickCount)
{
    m_pointer = point;
    m_press.reset();
    m_knobDrag.reset();
    const auto path = hitPath(point);
    focusOn(detail::focusTargetOfPress(path), false);
    m_build.runActions();
    // The indicator's knob lies over the content and takes the press first; a little slack makes
    // the thin knob easier to catch.
    for (Node* node : path)
        if (auto* s = node->asScroll()) {
            if (const auto k = s->knob(); k && k->adjusted(-3, -3, 3, 3).contains(point)) {
                m_knobDrag = KnobDrag{s->identity, point, s->offset(), k->height() > k->width()};
                return;
            }
        }
    for (Node* node : path) {
        auto* i = node->asInteraction();
        if (!i || !i->takesPress())
            continue;
        if (!i->isEnabled())
            return;
        m_press = Press{i->identity, point, clickCount, false};
        if (i->handlers().buttonPressed)
            i->handlers().buttonPressed->set(true);
        // A drag that needs no distance begins with the press itself.
        if (i->handlers().drag && i->handlers().drag->minimumDistance <= 0) {
            m_press->dragging = true;
            const auto onChanged = i->handlers().drag->onChanged;
            const QPointF local = point - i->presented.topLeft();
            if (onChanged)
                onChanged(DragValue{local, local, QPointF(0, 0)});
        }
        return;
    }
}

void InputRouter::pointerReleased(const QPointF& point)
{
    m_knobDrag.reset();
    if (!m_press)
        return;
    const auto press = *m_press;
    m_press.reset();
    auto* node = m_build.interaction(press.identity);
    if (!node)
        return;
    const auto handlers = node->handlers();
    const bool inside = node->covers(point);
    if (handlers.buttonPressed)
        handlers.buttonPressed->set(false);
    if (handlers.drag && press.dragging) {
        if (handlers.drag->onEnded) {
            const QPointF origin = node->presented.topLeft();
            handlers.drag->onEnded(DragValue{press.start - origin, point - origin, point - press.start});
        }
        return;
    }
    if (!inside || !node->isEnabled())
        return;
    if (handlers.buttonAction)
        handlers.buttonAction();
    else if (handlers.onTap && press.clicks >= handlers.tapCount)
        handlers.onTap();
}

void InputRouter::pointerExited()
{
    m_pointer.reset();
    updateHover();
}

bool InputRouter::scroll(const QPointF& point, const QPointF& delta)
{
    m_pointer = point;
    const auto path = hitPath(point);
    // A turn goes to the innermost scroll view along its main axis; only when none is under the
    // pointer does the innermost scroll view take it along its own axis.
    const bool sideways = std::abs(delta.x()) > std::abs(delta.y());
    const bool oneAlongIt = std::any_of(path.begin(), path.end(), [sideways](Node* node) {
        const auto* s = node->asScroll();
        return s && s->isVertical() != sideways;
    });
    for (Node* node : path) {
        if (auto* i = node->asInteraction(); i && i->handlers().onScrollWheel && i->isEnabled()) {
            const auto action = i->handlers().onScrollWheel;
            if (action(delta)) {
                m_frames.changed();
                return true;
            }
        }
        auto* s = node->asScroll();
        if (!s || (oneAlongIt && s->isVertical() == sideways))
            continue;
        if (!s->scrollBy(std::abs(delta.y()) >= std::abs(delta.x()) ? -delta.y() : -delta.x()))
            return false;
        scrolled({s});
        return true;
    }
    return false;
}

bool InputRouter::keyPressed(int key, Qt::KeyboardModifiers modifiers)
{
    m_hooks.catchUp();
    const bool taken = focusedKey(key, modifiers);
    if (!taken && (key == Qt::Key_Tab || key == Qt::Key_Backtab) &&
        !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return moveFocus(key == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier), true);
    if (taken) {
        m_build.runActions();
        return true;
    }
    InteractionNode* taker = nullptr;
    detail::walkShownNodes(m_build.root(), [&](Node* node) {
        if (taker || node->isHidden())
            return;
        if (auto* i = node->asInteraction(); i && i->handlers().shortcut && i->handlers().shortcutAction &&
                                             i->handlers().shortcut->matches(key, modifiers) && i->isEnabled())
            taker = i;
    });
    if (taker) {
        const auto action = taker->handlers().shortcutAction;
        action();
        return true;
    }
    if (modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const bool sideways = key == Qt::Key_Left || key == Qt::Key_Right;
    ScrollNode* scroll = keyboardScrollView(!sideways);
    if (!scroll)
        return false;
    const bool vertical = scroll->isVertical();
    const double line = 40;
    // A page keeps a little of the last one in view, below anything laid over the viewport.
    const double shown = scroll->uncoveredLength();
    const double page = std::max(shown - 40, shown * 0.5);
    double amount = 0;
    switch (key) {
    case Qt::Key_PageDown: amount = page; break;
    case Qt::Key_PageUp: amount = -page; break;
    case Qt::Key_End: amount = scroll->maximumOffset(); break;
    case Qt::Key_Home: amount = -scroll->maximumOffset(); break;
    case Qt::Key_Down: amount = vertical ? line : 0; break;
    case Qt::Key_Up: amount = vertical ? -line : 0; break;
    case Qt::Key_Right: amount = vertical ? 0 : line; break;
    case Qt::Key_Left: amount = vertical ? 0 : -line; break;
    default: return false;
    }
    if (amount == 0 || !scroll->scrollBy(amount))
        return false;
    scrolled({scroll});
    return true;
}

ScrollNode* InputRouter::keyboardScrollView(bool vertical)
{
    // The innermost scroll view along the key's axis around the focus, else under the pointer,
    // else the largest shown; one across the axis only where none runs along it.
    std::vector<ScrollNode*> candidates;
    if (Node* node = focusedNode()) {
        for (Node* n = node->parent; n; n = n->parent)
            if (auto* s = n->asScroll())
                candidates.push_back(s);
    } else if (m_pointer) {
        for (Node* node : hitPath(*m_pointer)) // innermost first
            if (auto* s = node->asScroll())
                candidates.push_back(s);
    }
    if (candidates.empty()) {
        std::vector<ScrollNode*> shown;
        // Not one inside faded-out content (a pane kept behind the one shown).
        const auto drawn = [](const Node* n) {
            for (; n; n = n->parent)
                if (n->isHidden())
                    return false;
            return true;
        };
        detail::walkShownNodes(m_build.root(), [&](Node* node) {
            if (auto* s = node->asScroll(); s && drawn(node))
                shown.push_back(s);
        });
        const auto area = [](const Node* n) { return n->presented.width() * n->presented.height(); };
        std::stable_sort(shown.begin(), shown.end(), [&](auto* a, auto* b) { return area(a) > area(b); });
        candidates = std::move(shown);
    }
    for (ScrollNode* s : candidates)
        if (s->isVertical() == vertical)
            return s;
    return candidates.empty() ? nullptr : candidates.front();
}

std::optional<Scene::Help> InputRouter::helpAt(const QPointF& point) const
{
    for (Node* node : hitPath(point))
        if (auto* i = node->asInteraction(); i && i->handlers().help)
            return Scene::Help{*i->handlers().help, node->presented};
    return std::nullopt;
}

std::optional<Qt::CursorShape> InputRouter::cursor() const
{
    if (!m_pointer)
        return std::nullopt;
    for (Node* node : hitPath(*m_pointer))
        if (auto* i = node->asInteraction(); i && i->handlers().cursor)
            return i->handlers().cursor;
    return std::nullopt;
}

void InputRouter::scrolled(const std::vector<ScrollNode*>& moved)
{
    // Anchors are collected where they are presented: the preference layers and observers above a
    // scroll view whose content writes preferences collect again in the next frame.
    for (ScrollNode* s : moved)
        if (s->hasPreferences)
            m_frames.placeAgain(*s);
    m_frames.presentAgain();
    // Content moved under a resting pointer: what it points at now is hovered.
    if (m_pointer)
        updateHover();
}

void InputRouter::updateHover()
{
    std::vector<Identity> inside;
    std::vector<std::pair<Identity, QPointF>> located;
    if (m_pointer)
        for (Node* node : hitPath(*m_pointer)) {
            auto* i = node->asInteraction();
            if (i && i->handlers().onHover)
                inside.push_back(i->identity);
            if (i && i->handlers().onHoverLocation)
                located.emplace_back(i->identity, *m_pointer - i->presented.topLeft());
        }
    std::vector<std::function<void()>> calls;
    for (Identity id : m_hovered)
        if (std::find(inside.begin(), inside.end(), id) == inside.end())
            if (auto* i = m_build.interaction(id); i && i->handlers().onHover)
                calls.push_back([h = i->handlers().onHover] { h(false); });
    for (Identity id : inside)
        if (std::find(m_hovered.begin(), m_hovered.end(), id) == m_hovered.end())
            if (auto* i = m_build.interaction(id))
                calls.push_back([h = i->handlers().onHover] { h(true); });
    m_hovered = std::move(inside);
    // Locations: reported when they change, and once as absent on leaving.
    for (auto it = m_hoverLocations.begin(); it != m_hoverLocations.end();) {
        const bool still =
            std::any_of(located.begin(), located.end(), [&](const auto& l) { return l.first == it->first; });
        if (!still) {
            if (auto* i = m_build.interaction(it->first); i && i->handlers().onHoverLocation)
                calls.push_back([h = i->handlers().onHoverLocation] { h(std::nullopt); });
            it = m_hoverLocations.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& [id, location] : located) {
        auto [it, inserted] = m_hoverLocations.try_emplace(id, location);
        if (!inserted && it->second == location)
            continue;
        it->second = location;
        if (auto* i = m_build.interaction(id))
            calls.push_back([h = i->handlers().onHoverLocation, location] { h(location); });
    }
    for (auto& call : calls)
        call();
}

} // namespace tarnwick::ui

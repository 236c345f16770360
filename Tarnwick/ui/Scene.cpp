#include "ui/Scene.h"

#include "ui/engine/AccessibilityTree.h"
#include "ui/engine/FocusTraversal.h"
#include "ui/engine/SceneImpl.h"
#include "ui/engine/TextInputNode.h"

#include <algorithm>
#include <cmath>

namespace tarnwick::ui {

Scene::Scene() : Scene(Options{}) {}

Scene::Scene(Options options) : m_impl(std::make_unique<Impl>(*this, options))
{
    m_impl->resolver.hostsWidgets = options.hostsWidgets;
}

Scene::~Scene() = default;

void Scene::setContent(View content)
{
    m_impl->content = std::move(content);
    m_needsBuild = true;
    if (onChange)
        onChange();
}

void Scene::invalidate()
{
    m_impl->invalidated();
}

void Scene::setEnvironment(Environment environment)
{
    m_environment = std::move(environment);
    m_needsBuild = true;
    if (onChange)
        onChange();
}

void Scene::setContainerSize(QSizeF size)
{
    if (m_impl->container && *m_impl->container == size)
        return;
    m_impl->container = size;
    m_needsLayout = true;
    if (onChange)
        onChange();
}

void Scene::setProposal(ProposedSize proposal)
{
    m_impl->container.reset();
    m_impl->proposal = proposal;
    m_needsLayout = true;
    if (onChange)
        onChange();
}

bool Scene::needsUpdate() const
{
    return m_needsBuild || m_needsLayout || !m_impl->dirty.empty();
}

void Scene::update()
{
    auto& d = *m_impl;
    if (!m_needsBuild && !d.dirty.empty()) {
        if (d.rebuildParts()) {
            m_needsLayout = false;
            d.syncFocus();
            d.runActions();
            return;
        }
        m_needsBuild = true;
    }
    std::vector<NodeReclaimer::Leftover> leftovers;
    const bool building = m_needsBuild;
    if (building) {
        m_needsBuild = false;
        leftovers = d.build();
        m_needsLayout = true;
    }
    if (m_needsLayout) {
        m_needsLayout = false;
        NodeIndex oldNodes;
        if (building) {
            oldNodes.swap(d.nodes);
            // The new index takes the room of the one before last.
            d.nodes.swap(d.previousIds);
            d.nodes.clear();
            d.nodes.reserve(oldNodes.size());
        }
        d.layout();
        d.index();
        if (building) {
            d.carryLeftovers(leftovers);
            d.previousIds = std::move(oldNodes);
            leftovers.clear();
            d.resolver.collect();
        }
        d.resolver.replacedInLayout.clear();
        d.resolver.buildAnimation.reset();
        d.present();
        if (building)
            d.resolver.animations.stopAbandoned(d.resolver.generation);
        d.observePreferences();
        if (d.pointer)
            d.actions.push_back([&d] { d.updateHover(); });
    }
    d.syncFocus();
    d.runActions();
}

QSizeF Scene::sizeThatFits(const ProposedSize& proposal)
{
    if (needsUpdate())
        update();
    return m_impl->root ? m_impl->root->sizeThatFits(proposal) : QSizeF(0, 0);
}

const DisplayList& Scene::displayList()
{
    auto& d = *m_impl;
    if (d.listDirty) {
        d.list.clear();
        for (TimelineNode* t : d.timelines)
            t->forgetRecording();
        if (d.root)
            d.root->recordAll(d.list);
        d.listDirty = false;
    }
    return d.list;
}

void Scene::releaseDrawing()
{
    m_impl->list = DisplayList{};
    m_impl->listDirty = true;
    m_impl->frameDamage.reset();
}

bool Scene::isAnimating() const
{
    return m_impl->resolver.animations.isAnimating(m_impl->now());
}

std::optional<double> Scene::nextFrameDelay() const
{
    const auto& d = *m_impl;
    std::optional<double> delay;
    // An animation just begun shows its first movement at once rather than a whole frame after
    // the change that began it.
    const auto& animations = d.resolver.animations;
    if (isAnimating() || animations.endUnshown())
        delay = animations.startedSinceFrame() ? detail::firstFrameDelay : detail::frameInterval;
    const double now = d.now();
    if (const auto due = d.jobs->nextDue()) {
        const double remaining = std::max(*due - now, 0.0);
        delay = std::min(delay.value_or(remaining), remaining);
    }
    for (const TimelineNode* t : d.timelines) {
        if (t->schedule().paused || !d.shows(*t))
            continue;
        auto it = d.timelineRefreshed.find(t->identity);
        const double last = it == d.timelineRefreshed.end() ? now : it->second;
        const double due = std::max(t->schedule().minimumInterval - (now - last), 0.0);
        delay = delay ? std::min(*delay, due) : due;
    }
    return delay;
}

void Scene::advance()
{
    auto& d = *m_impl;
    d.frameDamage.reset();
    // An animation that ended since the last frame is shown at its end by this one.
    const bool ending = d.resolver.animations.endUnshown();
    d.resolver.animations.frameBegins(d.now());
    // A microsecond early is due: clocks that step by rounded amounts must not miss a frame.
    for (auto& job : d.jobs->takeDue(d.now() + 1e-6))
        job();
    if (needsUpdate()) {
        update();
        return;
    }
    const double now = d.now();
    // Timelines whose content shows and whose time has come; one inside another that is due is
    // built with it (the list is in tree order, so the outer one comes first).
    std::vector<TimelineNode*> due;
    for (TimelineNode* t : d.timelines) {
        if (t->schedule().paused || !d.shows(*t))
            continue;
        const bool inside = std::any_of(due.begin(), due.end(), [t](const TimelineNode* outer) {
            for (const Node* p = t->parent; p; p = p->parent)
                if (p == outer)
                    return true;
            return false;
        });
        if (inside)
            continue;
        double& last = d.timelineRefreshed[t->identity];
        if (now - last + 1e-9 < t->schedule().minimumInterval)
            continue;
        last = now;
        due.push_back(t);
    }
    bool relayout = false;
    for (TimelineNode* t : due) {
        if (!t->refresh())
            relayout = true;
        t->takeFreshContent(); // its time was noted above
    }
    // Only timelines ticked and nothing else moves: their content alone is indexed, presented and
    // recorded again.
    if (!due.empty() && !relayout && !ending && !isAnimating() && d.refreshTimelinesInPlace(due)) {
        d.runActions();
        return;
    }
    if (relayout)
        d.layout();
    if (!due.empty())
        d.index();
    d.resolver.replacedInLayout.clear();
    d.present();
    if (!due.empty())
        d.observePreferences();
    d.runActions();
    d.changed();
}

std::optional<std::vector<QRectF>> Scene::takeFrameDamage()
{
    auto damage = std::move(m_impl->frameDamage);
    m_impl->frameDamage.reset();
    return damage;
}

void Scene::pointerMoved(const QPointF& point)
{
    auto& d = *m_impl;
    d.pointer = point;
    if (d.knobDrag) {
        auto it = d.nodes.find(d.knobDrag->scroll);
        auto* s = it == d.nodes.end() ? nullptr : dynamic_cast<ScrollNode*>(it->second);
        const QPointF moved = point - d.knobDrag->start;
        if (s && s->dragKnob(d.knobDrag->startOffset, d.knobDrag->vertical ? moved.y() : moved.x())) {
            d.present();
            d.changed();
        }
        return;
    }
    d.updateHover();
    if (!d.press)
        return;
    auto* node = d.interaction(d.press->identity);
    if (!node)
        return;
    if (node->handlers.buttonPressed)
        node->handlers.buttonPressed->set(node->covers(point));
    if (const auto& drag = node->handlers.drag) {
        const QPointF moved = point - d.press->start;
        if (!d.press->dragging && std::hypot(moved.x(), moved.y()) >= drag->minimumDistance)
            d.press->dragging = true;
        if (d.press->dragging && drag->onChanged) {
            const QPointF origin = node->presented.topLeft();
            drag->onChanged(DragValue{d.press->start - origin, point - origin, moved});
        }
    }
}

void Scene::pointerPressed(const QPointF& point, int clickCount)
{
    auto& d = *m_impl;
    d.pointer = point;
    d.press.reset();
    d.knobDrag.reset();
    const auto path = d.hitPath(point);
    d.focusOn(detail::focusTargetOfPress(path), false);
    d.runActions();
    // The indicator's knob lies over the content and takes the press first; a little slack makes
    // the thin knob easier to catch.
    for (Node* node : path)
        if (auto* s = dynamic_cast<ScrollNode*>(node)) {
            if (const auto k = s->knob(); k && k->adjusted(-3, -3, 3, 3).contains(point)) {
                d.knobDrag = Impl::KnobDrag{s->identity, point, s->offset(), k->height() > k->width()};
                return;
            }
        }
    for (Node* node : path) {
        auto* i = node->asInteraction();
        if (!i || !i->takesPress())
            continue;
        if (!i->isEnabled())
            return;
        d.press = Impl::Press{i->identity, point, clickCount, false};
        if (i->handlers.buttonPressed)
            i->handlers.buttonPressed->set(true);
        // A drag that needs no distance begins with the press itself.
        if (i->handlers.drag && i->handlers.drag->minimumDistance <= 0) {
            d.press->dragging = true;
            const auto onChanged = i->handlers.drag->onChanged;
            const QPointF local = point - i->presented.topLeft();
            if (onChanged)
                onChanged(DragValue{local, local, QPointF(0, 0)});
        }
        return;
    }
}

void Scene::pointerReleased(const QPointF& point)
{
    auto& d = *m_impl;
    d.knobDrag.reset();
    if (!d.press)
        return;
    const auto press = *d.press;
    d.press.reset();
    auto* node = d.interaction(press.identity);
    if (!node)
        return;
    const auto handlers = node->handlers;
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

std::vector<AccessibilityElement> Scene::accessibilityElements() const
{
    return AccessibilityTree::of(m_impl->root.get(), focusedIdentity()).elements;
}

bool Scene::accessibilityPress(Identity element)
{
    const auto tree = AccessibilityTree::of(m_impl->root.get());
    for (std::size_t i = 0; i < tree.elements.size(); ++i) {
        if (tree.elements[i].identity != element)
            continue;
        const auto tap = AccessibilityTree::tapOf(*tree.nodes[i]);
        if (!tap)
            return false;
        tap();
        return true;
    }
    return false;
}

void Scene::pointerExited()
{
    auto& d = *m_impl;
    d.pointer.reset();
    d.updateHover();
}

bool Scene::scroll(const QPointF& point, const QPointF& delta)
{
    auto& d = *m_impl;
    const auto path = d.hitPath(point);
    // A turn goes to the innermost scroll view along its main axis; only when none is under the
    // pointer does the innermost scroll view take it along its own axis.
    const bool sideways = std::abs(delta.x()) > std::abs(delta.y());
    const bool oneAlongIt = std::any_of(path.begin(), path.end(), [sideways](Node* node) {
        const auto* s = dynamic_cast<ScrollNode*>(node);
        return s && s->isVertical() != sideways;
    });
    for (Node* node : path) {
        if (auto* i = node->asInteraction(); i && i->handlers.onScrollWheel && i->isEnabled()) {
            const auto action = i->handlers.onScrollWheel;
            if (action(delta)) {
                d.changed();
                return true;
            }
        }
        auto* s = dynamic_cast<ScrollNode*>(node);
        if (!s || (oneAlongIt && s->isVertical() == sideways))
            continue;
        if (!s->scrollBy(std::abs(delta.y()) >= std::abs(delta.x()) ? -delta.y() : -delta.x()))
            return false;
        d.present();
        d.changed();
        return true;
    }
    return false;
}

bool Scene::keyPressed(int key, Qt::KeyboardModifiers modifiers)
{
    auto& d = *m_impl;
    if (needsUpdate())
        update();
    const bool taken = d.focusedKey(key, modifiers);
    if (!taken && (key == Qt::Key_Tab || key == Qt::Key_Backtab) &&
        !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return moveFocus(key == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier));
    if (taken) {
        d.runActions();
        return true;
    }
    InteractionNode* taker = nullptr;
    detail::walkShownNodes(d.root.get(), [&](Node* node) {
        if (taker || node->isHidden())
            return;
        if (auto* i = node->asInteraction(); i && i->handlers.shortcut && i->handlers.shortcutAction &&
                                             i->handlers.shortcut->matches(key, modifiers) && i->isEnabled())
            taker = i;
    });
    if (taker) {
        const auto action = taker->handlers.shortcutAction;
        action();
        return true;
    }
    if (modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const bool sideways = key == Qt::Key_Left || key == Qt::Key_Right;
    ScrollNode* scroll = d.keyboardScrollView(!sideways);
    if (!scroll)
        return false;
    const bool vertical = scroll->isVertical();
    const double line = 40;
    // A page keeps a little of the last one in view.
    const double page = std::max(scroll->viewportLength() - 40, scroll->viewportLength() * 0.5);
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
    d.present();
    d.changed();
    return true;
}

ScrollNode* Scene::Impl::keyboardScrollView(bool vertical)
{
    // The innermost scroll view along the key's axis around the focus, else under the pointer,
    // else the largest shown; one across the axis only where none runs along it.
    std::vector<ScrollNode*> candidates;
    if (Node* node = focusedNode()) {
        for (Node* n = node->parent; n; n = n->parent)
            if (auto* s = dynamic_cast<ScrollNode*>(n))
                candidates.push_back(s);
    } else if (pointer) {
        for (Node* node : hitPath(*pointer)) // innermost first
            if (auto* s = dynamic_cast<ScrollNode*>(node))
                candidates.push_back(s);
    }
    if (candidates.empty()) {
        std::vector<ScrollNode*> shown;
        detail::walkShownNodes(root.get(), [&](Node* node) {
            if (auto* s = dynamic_cast<ScrollNode*>(node); s && !node->isHidden())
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

std::optional<std::string> Scene::tooltipAt(const QPointF& point)
{
    if (auto help = helpAt(point))
        return std::move(help->text);
    return std::nullopt;
}

std::optional<Scene::Help> Scene::helpAt(const QPointF& point)
{
    for (Node* node : m_impl->hitPath(point))
        if (auto* i = node->asInteraction(); i && i->handlers.help)
            return Help{*i->handlers.help, node->presented};
    return std::nullopt;
}

std::optional<Qt::CursorShape> Scene::cursor() const
{
    if (!m_impl->pointer)
        return std::nullopt;
    for (Node* node : m_impl->hitPath(*m_impl->pointer))
        if (auto* i = node->asInteraction(); i && i->handlers.cursor)
            return i->handlers.cursor;
    return std::nullopt;
}

std::vector<TextInputSlot> Scene::textInputs() const
{
    std::vector<TextInputSlot> slots;
    detail::walkShownNodes(m_impl->root.get(), [&](Node* node) {
        if (auto* input = dynamic_cast<TextInputNode*>(node))
            slots.push_back(input->slot());
    });
    return slots;
}

std::optional<QRectF> Scene::frameOf(IdKey key) const
{
    std::optional<QRectF> found;
    detail::walkShownNodes(m_impl->root.get(), [&](Node* node) {
        if (!found && node->explicitKey && *node->explicitKey == key)
            found = node->presented;
    });
    return found;
}

std::size_t Scene::nodeCount() const
{
    std::size_t count = 0;
    detail::walkNodes(m_impl->root.get(), [&](Node*) { ++count; });
    return count;
}

} // namespace tarnwick::ui

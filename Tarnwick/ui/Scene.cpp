#include "ui/Scene.h"

#include "ui/Transaction.h"
#include "ui/engine/DynamicNodes.h"
#include "ui/engine/InteractionNode.h"
#include "ui/engine/Presenter.h"
#include "ui/engine/Resolver.h"
#include "ui/engine/ScheduledJobs.h"
#include "ui/engine/TextInputNode.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace tarnwick::ui {
namespace {

constexpr Identity rootIdentity = 0x726f6f74ull;
constexpr std::uint64_t removalSalt = 0x72656d6f76616cull;
constexpr double frameInterval = 1.0 / 60;

template <class F> void walk(Node* node, F&& visit)
{
    if (!node)
        return;
    visit(node);
    for (auto& child : node->children)
        walk(child.get(), visit);
}

} // namespace

struct Scene::Impl
{
    Impl(Scene& scene, Options options)
        : scene(scene), options(options), ownClock(options.clock ? nullptr : std::make_unique<platform::SystemClock>()),
          clock(options.clock ? options.clock : ownClock.get()), epoch(clock->steadyNow()),
          resolver([this](Identity owner) { stateChanged(owner); }, [this] { return clock->now(); })
    {
        jobs->now = [this] { return now(); };
        jobs->added = [this] {
            if (this->scene.onChange)
                this->scene.onChange();
        };
        resolver.mainQueue = MainQueue(jobs);
    }

    Scene& scene;
    Options options;
    std::unique_ptr<platform::SystemClock> ownClock;
    const platform::Clock* clock;
    std::chrono::steady_clock::time_point epoch;
    Resolver resolver;
    std::shared_ptr<detail::ScheduledJobs> jobs = std::make_shared<detail::ScheduledJobs>();

    View content;
    std::unique_ptr<Node> root;
    std::optional<QSizeF> container;
    ProposedSize proposal;
    std::optional<Animation> pendingAnimation;
    bool rebuilt = false;

    std::unordered_set<Identity> previousIds;
    std::unordered_map<Identity, Node*> nodes;
    std::unordered_map<Identity, std::function<void()>> disappearHandlers;
    std::vector<TimelineNode*> timelines;
    std::unordered_map<Identity, double> timelineRefreshed;
    std::unordered_map<Identity, std::shared_ptr<const void>> observedValues;
    std::vector<std::function<void()>> actions;

    DisplayList list;
    bool listDirty = true;

    std::optional<QPointF> pointer;
    std::vector<Identity> hovered;
    struct Press
    {
        Identity identity = 0;
        QPointF start;
        int clicks = 1;
        bool dragging = false;
    };
    std::optional<Press> press;

    double now() const { return std::chrono::duration<double>(clock->steadyNow() - epoch).count(); }

    void stateChanged(Identity owner)
    {
        if (const auto& animation = currentTransaction().animation)
            resolver.animatedChanges.insert_or_assign(owner, *animation);
        scene.m_needsBuild = true;
        if (scene.onChange)
            scene.onChange();
    }

    void invalidated()
    {
        if (const auto& animation = currentTransaction().animation)
            pendingAnimation = animation;
        scene.m_needsBuild = true;
        if (scene.onChange)
            scene.onChange();
    }

    void changed()
    {
        listDirty = true;
        if (scene.onChange)
            scene.onChange();
    }

    std::unique_ptr<Node> build()
    {
        ++resolver.generation;
        resolver.buildAnimation = pendingAnimation;
        if (!resolver.buildAnimation && !resolver.animatedChanges.empty())
            resolver.buildAnimation = resolver.animatedChanges.begin()->second;
        ResolveContext context{scene.m_environment, rootIdentity, pendingAnimation};
        pendingAnimation.reset();
        auto old = std::move(root);
        root = resolver.resolveOne(content, context);
        resolver.animatedChanges.clear();
        rebuilt = true;
        return old;
    }

    void layout()
    {
        if (!root)
            return;
        const ProposedSize p = container ? ProposedSize::of(*container) : proposal;
        QSizeF size = root->sizeThatFits(p);
        if (!std::isfinite(size.width()))
            size.setWidth(0);
        if (!std::isfinite(size.height()))
            size.setHeight(0);
        const QPointF origin =
            container ? QPointF((container->width() - size.width()) / 2, (container->height() - size.height()) / 2)
                      : QPointF(0, 0);
        root->place(QRectF(origin, size));
        scene.m_size = size;
    }

    // Maps identities to the current nodes and finds views that appeared or disappeared.
    void index()
    {
        nodes.clear();
        timelines.clear();
        std::unordered_map<Identity, std::function<void()>> disappearing;
        std::vector<std::function<void()>> appearing;
        walk(root.get(), [&](Node* node) {
            nodes.try_emplace(node->identity, node);
            if (auto* t = dynamic_cast<TimelineNode*>(node)) {
                timelines.push_back(t);
                timelineRefreshed.try_emplace(t->identity, now());
            }
            auto* i = node->asInteraction();
            if (!i)
                return;
            if (i->handlers.onAppear && !disappearHandlers.count(i->identity))
                appearing.push_back(i->handlers.onAppear);
            if (i->handlers.onAppear || i->handlers.onDisappear)
                disappearing[i->identity] = i->handlers.onDisappear ? i->handlers.onDisappear : [] {};
        });
        for (auto& [identity, handler] : disappearHandlers)
            if (!disappearing.count(identity) && handler)
                actions.push_back(handler);
        disappearHandlers = std::move(disappearing);
        for (auto& a : appearing)
            actions.push_back(std::move(a));
        std::erase_if(timelineRefreshed, [&](const auto& e) { return !nodes.count(e.first); });
    }

    // Views that left the tree under an animation keep drawing under their old parent's identity.
    // `oldNodes` indexes the tree of the previous build, still alive.
    void carryDepartures(const std::unordered_map<Identity, Node*>& oldNodes)
    {
        previousIds.clear();
        for (auto& [identity, node] : oldNodes)
            previousIds.insert(identity);
        for (auto& [identity, node] : oldNodes) {
            if (node->departing.empty())
                continue;
            if (auto it = nodes.find(identity); it != nodes.end())
                for (auto& d : node->departing)
                    it->second->departing.push_back(std::move(d));
            node->departing.clear();
        }
        std::vector<Node*> removed;
        for (auto& [identity, node] : oldNodes)
            if (!nodes.count(identity) && node->parent && nodes.count(node->parent->identity))
                removed.push_back(node);
        for (Node* node : removed) {
            Node* newParent = nodes[node->parent->identity];
            if (options.instantAnimations || !newParent->animation ||
                (node->transition && node->transition->isIdentity()))
                continue;
            auto& siblings = node->parent->children;
            auto it = std::find_if(siblings.begin(), siblings.end(), [node](const auto& c) { return c.get() == node; });
            if (it == siblings.end())
                continue;
            const Identity key = mixIdentity(node->identity, removalSalt);
            resolver.animations.start(key, AnimValue{0, 0, 0, 0}, AnimValue{1, 0, 0, 0}, *newParent->animation, now(),
                                      resolver.generation);
            std::unique_ptr<Node> ghost = std::move(*it);
            siblings.erase(it);
            ghost->parent = nullptr;
            newParent->departing.push_back({std::move(ghost), key});
        }
    }

    void observePreferences()
    {
        walk(root.get(), [&](Node* node) {
            auto* p = dynamic_cast<PreferenceNode*>(node);
            if (!p || !p->observes || !p->onChange || p->children.empty())
                return;
            auto value = collectPreference(p->children.front().get(), *p->observes);
            if (!value)
                value = p->observes->makeDefault();
            auto [it, inserted] = observedValues.try_emplace(p->identity);
            const auto& previous = inserted ? p->observes->makeDefault() : it->second;
            const bool same = previous && p->observes->equal(previous.get(), value.get());
            it->second = value;
            if (!same)
                actions.push_back([action = p->onChange, value] { action(value.get()); });
        });
        std::erase_if(observedValues, [&](const auto& e) { return !nodes.count(e.first); });
    }

    void present()
    {
        if (!root)
            return;
        Presenter presenter(resolver.animations, now(), options.instantAnimations, resolver.generation,
                            rebuilt ? &previousIds : nullptr);
        root->present(presenter, QPointF(0, 0), QPointF(0, 0));
        rebuilt = false;
        listDirty = true;
    }

    std::vector<Node*> hitPath(const QPointF& point) const
    {
        std::vector<Node*> path;
        if (root)
            root->hitTest(point, path);
        return path;
    }

    InteractionNode* interaction(Identity identity) const
    {
        auto it = nodes.find(identity);
        return it == nodes.end() ? nullptr : it->second->asInteraction();
    }

    void updateHover()
    {
        std::vector<Identity> inside;
        if (pointer)
            for (Node* node : hitPath(*pointer))
                if (auto* i = node->asInteraction(); i && i->handlers.onHover)
                    inside.push_back(i->identity);
        std::vector<std::function<void()>> calls;
        for (Identity id : hovered)
            if (std::find(inside.begin(), inside.end(), id) == inside.end())
                if (auto* i = interaction(id); i && i->handlers.onHover)
                    calls.push_back([h = i->handlers.onHover] { h(false); });
        for (Identity id : inside)
            if (std::find(hovered.begin(), hovered.end(), id) == hovered.end())
                if (auto* i = interaction(id))
                    calls.push_back([h = i->handlers.onHover] { h(true); });
        hovered = std::move(inside);
        for (auto& call : calls)
            call();
    }

    void runActions()
    {
        // Actions may change state (and so queue more); run what is queued now.
        auto pending = std::move(actions);
        actions.clear();
        for (auto& action : pending)
            if (action)
                action();
    }
};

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

void Scene::update()
{
    auto& d = *m_impl;
    std::unique_ptr<Node> old;
    const bool building = m_needsBuild;
    if (building) {
        m_needsBuild = false;
        old = d.build();
        m_needsLayout = true;
    }
    if (m_needsLayout) {
        m_needsLayout = false;
        std::unordered_map<Identity, Node*> oldNodes;
        if (building)
            oldNodes.swap(d.nodes);
        d.layout();
        d.index();
        if (building) {
            d.carryDepartures(oldNodes);
            old.reset();
            d.resolver.collect();
        }
        d.resolver.buildAnimation.reset();
        d.present();
        if (building)
            d.resolver.animations.stopAbandoned(d.resolver.generation);
        d.observePreferences();
        if (d.pointer)
            d.actions.push_back([&d] { d.updateHover(); });
    }
    d.runActions();
}

QSizeF Scene::sizeThatFits(const ProposedSize& proposal)
{
    if (m_needsBuild)
        update();
    return m_impl->root ? m_impl->root->sizeThatFits(proposal) : QSizeF(0, 0);
}

const DisplayList& Scene::displayList()
{
    auto& d = *m_impl;
    if (d.listDirty) {
        d.list.clear();
        if (d.root)
            d.root->recordAll(d.list);
        d.listDirty = false;
    }
    return d.list;
}

bool Scene::isAnimating() const
{
    return m_impl->resolver.animations.isAnimating(m_impl->now());
}

std::optional<double> Scene::nextFrameDelay() const
{
    const auto& d = *m_impl;
    std::optional<double> delay;
    if (isAnimating())
        delay = frameInterval;
    const double now = d.now();
    if (const auto due = d.jobs->nextDue()) {
        const double remaining = std::max(*due - now, 0.0);
        delay = std::min(delay.value_or(remaining), remaining);
    }
    for (const TimelineNode* t : d.timelines) {
        if (t->schedule().paused)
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
    // A microsecond early is due: clocks that step by rounded amounts must not miss a frame.
    for (auto& job : d.jobs->takeDue(d.now() + 1e-6))
        job();
    if (m_needsBuild || m_needsLayout) {
        update();
        return;
    }
    const double now = d.now();
    bool relayout = false, refreshed = false;
    for (TimelineNode* t : d.timelines) {
        if (t->schedule().paused)
            continue;
        double& last = d.timelineRefreshed[t->identity];
        if (now - last + 1e-9 < t->schedule().minimumInterval)
            continue;
        last = now;
        refreshed = true;
        if (!t->refresh())
            relayout = true;
    }
    if (relayout)
        d.layout();
    if (refreshed)
        d.index();
    d.present();
    if (refreshed)
        d.observePreferences();
    d.runActions();
    d.changed();
}

void Scene::pointerMoved(const QPointF& point)
{
    auto& d = *m_impl;
    d.pointer = point;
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
    for (Node* node : d.hitPath(point)) {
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

void Scene::pointerExited()
{
    auto& d = *m_impl;
    d.pointer.reset();
    d.updateHover();
}

bool Scene::scroll(const QPointF& point, const QPointF& delta)
{
    auto& d = *m_impl;
    for (Node* node : d.hitPath(point)) {
        auto* s = dynamic_cast<ScrollNode*>(node);
        if (!s)
            continue;
        if (!s->scrollBy(std::abs(delta.y()) >= std::abs(delta.x()) ? -delta.y() : -delta.x()))
            return false;
        d.present();
        d.changed();
        return true;
    }
    return false;
}

std::optional<std::string> Scene::tooltipAt(const QPointF& point)
{
    for (Node* node : m_impl->hitPath(point))
        if (auto* i = node->asInteraction(); i && i->handlers.help)
            return i->handlers.help;
    return std::nullopt;
}

std::vector<TextInputSlot> Scene::textInputs() const
{
    std::vector<TextInputSlot> slots;
    walk(m_impl->root.get(), [&](Node* node) {
        if (auto* input = dynamic_cast<TextInputNode*>(node))
            slots.push_back(input->slot());
    });
    return slots;
}

std::optional<QRectF> Scene::frameOf(IdKey key) const
{
    std::optional<QRectF> found;
    walk(m_impl->root.get(), [&](Node* node) {
        if (!found && node->explicitKey && *node->explicitKey == key)
            found = node->presented;
    });
    return found;
}

std::size_t Scene::nodeCount() const
{
    std::size_t count = 0;
    walk(m_impl->root.get(), [&](Node*) { ++count; });
    return count;
}

} // namespace tarnwick::ui

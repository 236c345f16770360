#include "ui/engine/BuildOwner.h"

#include "ui/Transaction.h"
#include "ui/engine/TreeWalk.h"

#include <algorithm>
#include <cassert>

namespace tarnwick::ui {
namespace {

constexpr Identity rootIdentity = 0x726f6f74ull;

std::size_t depth(const Node& node)
{
    std::size_t depth = 0;
    for (const Node* p = node.parent; p; p = p->parent)
        ++depth;
    return depth;
}

} // namespace

BuildOwner::BuildOwner(const platform::Clock& clock, const Scene::Options& options, std::function<void()> changed)
    : m_clock(clock), m_instantAnimations(options.instantAnimations), m_epoch(clock.steadyNow()),
      m_changed(std::move(changed)),
      m_resolver([this](Identity owner) { stateChanged(owner); }, [this] { return m_clock.now(); })
{
    m_jobs->now = [this] { return now(); };
    m_jobs->added = [this] { notifyChanged(); };
    m_resolver.mainQueue = MainQueue(m_jobs);
    m_resolver.hostsWidgets = options.hostsWidgets;
    m_resolver.index = &m_nodes;
    // The root holder's body is the content, built in the environment and under the animation of
    // the build.
    m_root = std::make_unique<ContentNode>(ResolveContext{{}, rootHolderIdentity, std::nullopt, 0});
    m_root->rebuildContent = [this](Node& holder) {
        const ResolveContext context{m_environment, rootIdentity, m_pendingAnimation, m_resolver.generation};
        m_resolver.rebuildHolder(holder,
                                 [&](NodeList& out) { out.push_back(m_resolver.resolveOne(m_content, context)); });
        return true;
    };
}

double BuildOwner::now() const
{
    return std::chrono::duration<double>(m_clock.steadyNow() - m_epoch).count();
}

void BuildOwner::notifyChanged()
{
    if (m_changed)
        m_changed();
}

void BuildOwner::setContent(View content)
{
    m_content = std::move(content);
    needWholeBuild();
    notifyChanged();
}

void BuildOwner::invalidate()
{
    if (const auto& animation = currentTransaction().animation)
        m_pendingAnimation = animation;
    needWholeBuild();
    notifyChanged();
}

void BuildOwner::stateChanged(Identity owner)
{
    if (const auto& animation = currentTransaction().animation)
        m_resolver.animatedChanges.insert_or_assign(owner, *animation);
    m_dirty.insert(owner);
    notifyChanged();
}

Node* BuildOwner::find(Identity identity) const
{
    auto it = m_nodes.find(identity);
    return it == m_nodes.end() ? nullptr : it->second;
}

InteractionNode* BuildOwner::interaction(Identity identity) const
{
    Node* node = find(identity);
    return node ? node->asInteraction() : nullptr;
}

void BuildOwner::build(const Environment& environment)
{
    // The dirty holders, outermost first. One not in the tree (or not one that can be built
    // alone) has the root built.
    std::vector<std::pair<std::size_t, Node*>> holders;
    for (Identity owner : m_dirty) {
        Node* holder = owner == rootHolderIdentity ? m_root.get() : find(owner);
        if (!holder || !holder->rebuildContent || holder->children.size() != 1) {
            holders.assign(1, {0, m_root.get()});
            break;
        }
        // One inside kept content waits until it shows, which builds it again anyway.
        if (!Resolver::isKept(*holder))
            holders.push_back({depth(*holder), holder});
    }
    m_dirty.clear();
    if (holders.empty())
        return;
    std::sort(holders.begin(), holders.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    m_environment = environment;
    ++m_resolver.generation;
    // The animation of a change this build makes: one made inside kept content waits for it.
    m_buildAnimation = m_pendingAnimation;
    for (const auto& [owner, animation] : m_resolver.animatedChanges) {
        if (m_buildAnimation)
            break;
        const Node* holder = find(owner);
        if (!holder || !Resolver::isKept(*holder))
            m_buildAnimation = animation;
    }
    // One inside a holder built before it was built with it, left the tree with it, or now lies in
    // content that build faded out and kept.
    for (auto [depth, holder] : holders)
        if (holder->generation != m_resolver.generation && &holder->treeRoot() == m_root.get() &&
            !Resolver::isKept(*holder))
            rebuild(*holder);
    m_pendingAnimation.reset();
    m_built = true;
    m_rebuilt = true;
}

void BuildOwner::rebuild(Node& holder)
{
    Node* part = &holder;
    const Node* was = part->children.empty() ? nullptr : part->children.front().get();
    // A body that no longer fits its holder changes what the holder gave the views around it:
    // the holder around it builds again (the root's body always fits).
    assert(!Resolver::isKept(holder));
    while (!part->rebuildContent(*part)) {
        do
            part = part->parent;
        while (!part->rebuildContent);
        was = part->children.front().get();
    }
    // The wrappers that took the body's z-index take the new one; their parents order their
    // children when they draw.
    const Node* from = part->children.front().get();
    if (part->zIndexSource == was)
        part->zIndexSource = from;
    for (Node* n = part; n && n->zIndexSource == from; from = n, n = n->parent)
        n->zIndex = from->zIndex;
    part->animation = part->children.front()->animation;
    part->generation = m_resolver.generation;
}

bool BuildOwner::finishBuild(bool atOnce)
{
    // What a build removed leaves under its parent's animation; what layout alone built again goes.
    const bool built = std::exchange(m_built, false);
    const auto rebuilt = m_resolver.takeRebuilt(
        *m_root, built && !m_instantAnimations && !atOnce ? std::optional(now()) : std::nullopt);
    const bool whole = index(rebuilt);
    if (built) {
        // A build of the root ran every view; else the state of views that left the tree goes.
        if (whole) {
            m_resolver.collect();
        } else {
            std::unordered_set<Identity> owners;
            for (Node* node : rebuilt.removed)
                detail::walkNodes(node, [&](Node* n) { owners.insert(n->identity); });
            m_resolver.collect(&owners);
        }
        // A change inside kept content keeps its animation until the content shows and is built;
        // any other was built now.
        std::erase_if(m_resolver.animatedChanges, [&](const auto& change) {
            const Node* holder = find(change.first);
            return !holder || holder->generation == m_resolver.generation || !Resolver::isKept(*holder);
        });
    }
    m_buildAnimation.reset();
    return built;
}

std::optional<double> BuildOwner::timelineRefreshed(Identity timeline) const
{
    auto it = m_timelineRefreshed.find(timeline);
    return it == m_timelineRefreshed.end() ? std::nullopt : std::optional(it->second);
}

void BuildOwner::note(Node* node, std::vector<std::function<void()>>& appearing,
                      std::unordered_map<Identity, std::function<void()>>& handlers)
{
    m_nodes.try_emplace(node->identity, node);
    if (auto* t = node->asTimeline()) {
        m_timelines.push_back(t);
        // A timeline built now (again, or the first time) waits a full interval from here.
        if (t->takeFreshContent())
            m_timelineRefreshed.insert_or_assign(t->identity, now());
        else
            m_timelineRefreshed.try_emplace(t->identity, now());
    }
    if (auto* p = node->asPreference(); p && p->observes && p->onChange)
        m_observers.push_back(p);
    if (auto* input = node->asTextInput())
        m_textInputs.push_back(input);
    auto* i = node->asInteraction();
    if (!i)
        return;
    if (i->handlers().focused || i->handlers().focusScope)
        m_focusWatched.push_back(i);
    if (i->handlers().onAppear && !m_disappearHandlers.count(i->identity))
        appearing.push_back(i->handlers().onAppear);
    if (i->handlers().onAppear || i->handlers().onDisappear)
        handlers[i->identity] = i->handlers().onDisappear ? i->handlers().onDisappear : [] {};
}

bool BuildOwner::index(const Resolver::Rebuilt& rebuilt)
{
    const bool whole =
        std::find(rebuilt.parents.begin(), rebuilt.parents.end(), m_root.get()) != rebuilt.parents.end();
    // The parts noted again: those still in the tree and in no other part.
    std::vector<Node*> parts;
    if (whole) {
        parts.push_back(m_root.get());
    } else {
        const std::unordered_set<const Node*> built(rebuilt.parents.begin(), rebuilt.parents.end());
        std::unordered_set<const Node*> taken;
        for (Node* part : rebuilt.parents) {
            const Node* top = part;
            bool inner = false;
            for (const Node* p = part->parent; p && !inner; p = p->parent) {
                inner = built.count(p) != 0;
                top = p;
            }
            if (!inner && top == m_root.get() && taken.insert(part).second)
                parts.push_back(part);
        }
    }
    if (parts.empty() && rebuilt.removed.empty())
        return false;

    // What was noted of the parts and of what left goes; what comes back is noted again.
    std::unordered_map<Identity, std::function<void()>> leaving;
    if (whole) {
        const std::size_t count = m_nodes.size();
        m_nodes.clear();
        m_nodes.reserve(count);
        m_timelines.clear();
        m_observers.clear();
        m_focusWatched.clear();
        m_textInputs.clear();
        leaving = m_disappearHandlers;
    } else {
        std::unordered_set<const Node*> old;
        const auto forget = [&](Node* node) {
            old.insert(node);
            if (auto it = m_nodes.find(node->identity); it != m_nodes.end() && it->second == node)
                m_nodes.erase(it);
            if (auto it = m_disappearHandlers.find(node->identity); it != m_disappearHandlers.end())
                leaving.insert(*it);
        };
        for (Node* node : rebuilt.removed)
            detail::walkNodes(node, forget);
        for (Node* part : parts)
            for (auto& child : part->children)
                detail::walkNodes(child.get(), forget);
        std::erase_if(m_timelines, [&](TimelineNode* t) { return old.count(t); });
        std::erase_if(m_observers, [&](PreferenceNode* p) { return old.count(p); });
        std::erase_if(m_focusWatched, [&](InteractionNode* i) { return old.count(i); });
        std::erase_if(m_textInputs, [&](TextInputNode* t) { return old.count(t); });
    }
    std::unordered_map<Identity, std::function<void()>> handlers;
    std::vector<std::function<void()>> appearing;
    // A view noted before (its handlers still kept) does not appear again.
    const auto visit = [&](Node* node) { note(node, appearing, handlers); };
    for (Node* part : parts) {
        if (whole)
            detail::walkNodes(part, visit);
        else
            for (auto& child : part->children)
                detail::walkNodes(child.get(), visit);
    }
    for (auto& [identity, handler] : leaving) {
        if (handlers.count(identity))
            continue;
        m_disappearHandlers.erase(identity);
        if (handler)
            m_actions.push_back(handler);
    }
    for (auto& [identity, handler] : handlers)
        m_disappearHandlers.insert_or_assign(identity, std::move(handler));
    for (auto& a : appearing)
        m_actions.push_back(std::move(a));
    std::erase_if(m_timelineRefreshed, [&](const auto& e) { return !m_nodes.count(e.first); });
    return whole;
}

void BuildOwner::observePreferences()
{
    for (PreferenceNode* p : m_observers) {
        if (p->children.empty())
            continue;
        auto value = collectPreference(p->children.front().get(), *p->observes);
        if (!value)
            value = p->observes->makeDefault();
        auto [it, inserted] = m_observedValues.try_emplace(p->identity);
        const auto& previous = inserted ? p->observes->makeDefault() : it->second;
        const bool same = previous && p->observes->equal(previous.get(), value.get());
        it->second = value;
        if (!same)
            m_actions.push_back([action = p->onChange, value] { action(value.get()); });
    }
    std::erase_if(m_observedValues, [&](const auto& e) { return !m_nodes.count(e.first); });
}

void BuildOwner::runActions()
{
    // Actions may change state (and so queue more); run what is queued now.
    for (auto& action : m_resolver.changeActions)
        m_actions.push_back(std::move(action));
    m_resolver.changeActions.clear();
    auto pending = std::move(m_actions);
    m_actions.clear();
    for (auto& action : pending)
        if (action)
            action();
}

} // namespace tarnwick::ui

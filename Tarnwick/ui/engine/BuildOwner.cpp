#include "ui/engine/BuildOwner.h"

#include "ui/Transaction.h"
#include "ui/engine/TreeWalk.h"

#include <algorithm>

namespace tarnwick::ui {
namespace {

constexpr Identity rootIdentity = 0x726f6f74ull;
constexpr std::uint64_t removalSalt = 0x72656d6f76616cull;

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
    m_wholeBuild = true;
    notifyChanged();
}

void BuildOwner::invalidate()
{
    if (const auto& animation = currentTransaction().animation)
        m_pendingAnimation = animation;
    m_wholeBuild = true;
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

void BuildOwner::buildWhole(const Environment& environment)
{
    m_wholeBuild = false;
    m_dirty.clear();
    ++m_resolver.generation;
    m_buildAnimation = m_pendingAnimation;
    if (!m_buildAnimation && !m_resolver.animatedChanges.empty())
        m_buildAnimation = m_resolver.animatedChanges.begin()->second;
    ResolveContext context{environment, rootIdentity, m_pendingAnimation, m_resolver.generation};
    m_pendingAnimation.reset();
    // The tree is updated in place; the index stays the old tree's until the build is finished.
    NodeList root;
    if (m_root)
        root.push_back(std::move(m_root));
    m_resolver.reconcile(root, std::nullopt,
                         [&](NodeList& out) { out.push_back(m_resolver.resolveOne(m_content, context)); });
    m_root = std::move(root.front());
    m_resolver.animatedChanges.clear();
    m_rebuilt = true;
    m_built = Built::whole;
}

bool BuildOwner::buildHolders()
{
    std::vector<Node*> parts;
    for (Identity owner : m_dirty) {
        Node* part = find(owner);
        if (!part || !part->rebuildContent || part->children.size() != 1)
            return false;
        parts.push_back(part);
    }
    // A holder inside another is built with it; one inside hidden content waits until it shows,
    // which builds it again anyway.
    std::erase_if(parts, [&](Node* part) {
        for (Node* p = part->parent; p; p = p->parent)
            if ((p->rebuildContent && m_dirty.count(p->identity)) || p->isHidden())
                return true;
        return false;
    });
    m_dirty.clear();
    if (parts.empty())
        return true;
    ++m_resolver.generation;
    if (!m_resolver.animatedChanges.empty())
        m_buildAnimation = m_resolver.animatedChanges.begin()->second;
    // The nodes of the bodies before: those that do not come back leave the index.
    m_oldNodes.clear();
    for (Node* part : parts)
        detail::walkNodes(part, [&](Node* node) { m_oldNodes.try_emplace(node->identity, node); });
    for (Node* part : parts) {
        const Node* was = part->children.front().get();
        // A body that no longer fits its holder has the tree built whole, which takes its nodes.
        if (!part->rebuildContent(*part))
            return false;
        // The wrappers that took the body's z-index take the new one; their parents order their
        // children when they draw.
        const Node* from = part->children.front().get();
        if (part->zIndexSource == was)
            part->zIndexSource = from;
        for (Node* n = part; n && n->zIndexSource == from; from = n, n = n->parent)
            n->zIndex = from->zIndex;
        part->animation = part->children.front()->animation;
        part->generation = m_resolver.generation;
        part->invalidateLayout();
    }
    m_holders = std::move(parts);
    m_resolvedBeforeLayout = m_resolver.resolvedCount;
    m_built = Built::holders;
    return true;
}

bool BuildOwner::finishBuild()
{
    switch (m_built) {
    case Built::nothing:
        // Content built by layout alone leaves without a transition.
        index();
        m_resolver.takeLeftovers();
        break;
    case Built::whole: {
        index();
        auto leftovers = m_resolver.takeLeftovers();
        carryLeftovers(leftovers);
        m_resolver.collect();
        break;
    }
    case Built::holders: {
        // What nobody took leaves, the bodies' nodes and content layout built elsewhere alike; when
        // layout built content, the tree is indexed afresh.
        auto leftovers = m_resolver.takeLeftovers();
        for (auto& leftover : leftovers)
            detail::walkNodes(leftover.node.get(), [&](Node* node) { m_oldNodes.try_emplace(node->identity, node); });
        const std::vector<Node*>& kept = m_holders;
        if (m_resolver.resolvedCount != m_resolvedBeforeLayout)
            index();
        else
            indexParts(m_holders, m_oldNodes);
        carryLeftovers(leftovers);
        // The state of views in the replaced bodies that did not come back goes; the holders keep theirs.
        std::unordered_set<Identity> owners;
        for (auto& [identity, node] : m_oldNodes)
            if (std::find(kept.begin(), kept.end(), node) == kept.end())
                owners.insert(identity);
        m_oldNodes.clear();
        m_holders.clear();
        m_resolver.animatedChanges.clear();
        m_resolver.collect(&owners);
        m_rebuilt = true;
        break;
    }
    }
    m_buildAnimation.reset();
    return std::exchange(m_built, Built::nothing) != Built::nothing;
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

void BuildOwner::index()
{
    const std::size_t count = m_nodes.size();
    m_nodes.clear();
    m_nodes.reserve(count);
    m_timelines.clear();
    m_observers.clear();
    m_focusWatched.clear();
    std::unordered_map<Identity, std::function<void()>> disappearing;
    std::vector<std::function<void()>> appearing;
    detail::walkNodes(m_root.get(), [&](Node* node) { note(node, appearing, disappearing); });
    for (auto& [identity, handler] : m_disappearHandlers)
        if (!disappearing.count(identity) && handler)
            m_actions.push_back(handler);
    m_disappearHandlers = std::move(disappearing);
    for (auto& a : appearing)
        m_actions.push_back(std::move(a));
    std::erase_if(m_timelineRefreshed, [&](const auto& e) { return !m_nodes.count(e.first); });
}

void BuildOwner::indexParts(const std::vector<Node*>& parts, const NodeIndex& oldNodes)
{
    std::unordered_set<const Node*> gone;
    std::unordered_map<Identity, std::function<void()>> leaving;
    for (auto& [identity, node] : oldNodes) {
        if (std::find(parts.begin(), parts.end(), node) != parts.end())
            continue;
        gone.insert(node);
        if (auto it = m_nodes.find(identity); it != m_nodes.end() && it->second == node)
            m_nodes.erase(it);
        if (auto it = m_disappearHandlers.find(identity); it != m_disappearHandlers.end()) {
            leaving.insert(*it);
            m_disappearHandlers.erase(it);
        }
    }
    std::erase_if(m_timelines, [&](TimelineNode* t) { return gone.count(t); });
    std::erase_if(m_observers, [&](PreferenceNode* p) { return gone.count(p); });
    std::erase_if(m_focusWatched, [&](InteractionNode* i) { return gone.count(i); });
    std::unordered_map<Identity, std::function<void()>> handlers;
    std::vector<std::function<void()>> appearing;
    for (Node* part : parts)
        detail::walkNodes(part->children.front().get(), [&](Node* node) {
            if (leaving.count(node->identity))
                m_disappearHandlers.insert(leaving.extract(node->identity));
            note(node, appearing, handlers);
        });
    for (auto& [identity, handler] : leaving)
        if (handler)
            m_actions.push_back(handler);
    for (auto& [identity, handler] : handlers)
        m_disappearHandlers.insert_or_assign(identity, std::move(handler));
    for (auto& a : appearing)
        m_actions.push_back(std::move(a));
    std::erase_if(m_timelineRefreshed, [&](const auto& e) { return !m_nodes.count(e.first); });
}

void BuildOwner::reindexTimelines(const std::vector<TimelineNode*>& timelines)
{
    // The content kept its nodes where it could: those are noted again with the new ones.
    NodeIndex oldNodes;
    const auto leftovers = m_resolver.takeLeftovers();
    for (const auto& leftover : leftovers)
        detail::walkNodes(leftover.node.get(), [&](Node* node) { oldNodes.try_emplace(node->identity, node); });
    for (TimelineNode* t : timelines)
        detail::walkNodes(t->children.front().get(), [&](Node* node) { oldNodes.try_emplace(node->identity, node); });
    indexParts(std::vector<Node*>(timelines.begin(), timelines.end()), oldNodes);
}

void BuildOwner::carryLeftovers(std::vector<Resolver::Leftover>& leftovers)
{
    struct Removed
    {
        Node* node;
        Identity parent;
    };
    std::vector<Removed> removed;
    const auto visit = [&](const auto& self, Node* node, std::optional<Identity> parent) -> void {
        Node* now = find(node->identity);
        if (!node->departing.empty()) {
            if (now)
                for (auto& d : node->departing)
                    now->departing.push_back(std::move(d));
            node->departing.clear();
        }
        // Gone, or replaced by a node of another kind: it leaves whole, under its parent.
        if (parent && m_nodes.contains(*parent) && (!now || now->madeIn == m_resolver.generation)) {
            removed.push_back({node, *parent});
            return;
        }
        for (auto& child : node->children)
            self(self, child.get(), node->identity);
    };
    for (auto& leftover : leftovers)
        visit(visit, leftover.node.get(), leftover.parent);

    for (const auto& [node, parentIdentity] : removed) {
        Node* newParent = find(parentIdentity);
        if (m_instantAnimations || !newParent->animation || (node->transition && node->transition->isIdentity()))
            continue;
        std::unique_ptr<Node> ghost;
        if (node->parent) {
            auto& siblings = node->parent->children;
            auto it = std::find_if(siblings.begin(), siblings.end(), [node](const auto& c) { return c.get() == node; });
            if (it == siblings.end())
                continue;
            ghost = std::move(*it);
            siblings.erase(it);
        } else {
            auto it = std::find_if(leftovers.begin(), leftovers.end(),
                                   [node](const auto& l) { return l.node.get() == node; });
            if (it == leftovers.end())
                continue;
            ghost = std::move(it->node);
            leftovers.erase(it);
        }
        const Identity key = mixIdentity(node->identity, removalSalt);
        m_resolver.animations.start(key, AnimValue{0, 0, 0, 0}, AnimValue{1, 0, 0, 0}, *newParent->animation, now(),
                                    m_resolver.generation);
        ghost->parent = nullptr;
        newParent->departing.push_back({std::move(ghost), key});
    }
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

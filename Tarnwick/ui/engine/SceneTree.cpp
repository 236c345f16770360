#include "ui/engine/SceneImpl.h"

#include "ui/DisplayListDamage.h"

#include <algorithm>

namespace tarnwick::ui {

void Scene::Impl::note(Node* node, std::vector<std::function<void()>>& appearing,
                       std::unordered_map<Identity, std::function<void()>>& handlers)
{
    nodes.try_emplace(node->identity, node);
    if (auto* t = node->asTimeline()) {
        timelines.push_back(t);
        // A timeline built now (again, or the first time) waits a full interval from here.
        if (t->takeFreshContent())
            timelineRefreshed.insert_or_assign(t->identity, now());
        else
            timelineRefreshed.try_emplace(t->identity, now());
    }
    if (auto* p = node->asPreference(); p && p->observes && p->onChange)
        observers.push_back(p);
    auto* i = node->asInteraction();
    if (!i)
        return;
    if (i->handlers.focused || i->handlers.focusScope)
        focusWatched.push_back(i);
    if (i->handlers.onAppear && !disappearHandlers.count(i->identity))
        appearing.push_back(i->handlers.onAppear);
    if (i->handlers.onAppear || i->handlers.onDisappear)
        handlers[i->identity] = i->handlers.onDisappear ? i->handlers.onDisappear : [] {};
}

void Scene::Impl::index()
{
    const std::size_t count = nodes.size();
    nodes.clear();
    nodes.reserve(std::max(count, previousIds.size()));
    timelines.clear();
    observers.clear();
    focusWatched.clear();
    std::unordered_map<Identity, std::function<void()>> disappearing;
    std::vector<std::function<void()>> appearing;
    detail::walkNodes(root.get(), [&](Node* node) { note(node, appearing, disappearing); });
    for (auto& [identity, handler] : disappearHandlers)
        if (!disappearing.count(identity) && handler)
            actions.push_back(handler);
    disappearHandlers = std::move(disappearing);
    for (auto& a : appearing)
        actions.push_back(std::move(a));
    std::erase_if(timelineRefreshed, [&](const auto& e) { return !nodes.count(e.first); });
}

void Scene::Impl::indexParts(const std::vector<Node*>& parts, const NodeIndex& oldNodes)
{
    std::unordered_set<const Node*> gone;
    std::unordered_map<Identity, std::function<void()>> leaving;
    for (auto& [identity, node] : oldNodes) {
        if (std::find(parts.begin(), parts.end(), node) != parts.end())
            continue;
        gone.insert(node);
        if (auto it = nodes.find(identity); it != nodes.end() && it->second == node)
            nodes.erase(it);
        if (auto it = disappearHandlers.find(identity); it != disappearHandlers.end()) {
            leaving.insert(*it);
            disappearHandlers.erase(it);
        }
    }
    std::erase_if(timelines, [&](TimelineNode* t) { return gone.count(t); });
    std::erase_if(observers, [&](PreferenceNode* p) { return gone.count(p); });
    std::erase_if(focusWatched, [&](InteractionNode* i) { return gone.count(i); });
    std::unordered_map<Identity, std::function<void()>> handlers;
    std::vector<std::function<void()>> appearing;
    for (Node* part : parts)
        detail::walkNodes(part->children.front().get(), [&](Node* node) {
            if (leaving.count(node->identity))
                disappearHandlers.insert(leaving.extract(node->identity));
            note(node, appearing, handlers);
        });
    for (auto& [identity, handler] : leaving)
        if (handler)
            actions.push_back(handler);
    for (auto& [identity, handler] : handlers)
        disappearHandlers.insert_or_assign(identity, std::move(handler));
    for (auto& a : appearing)
        actions.push_back(std::move(a));
    std::erase_if(timelineRefreshed, [&](const auto& e) { return !nodes.count(e.first); });
}

bool Scene::Impl::rebuildParts()
{
    std::vector<Node*> parts;
    for (Identity owner : dirty) {
        auto it = nodes.find(owner);
        if (it == nodes.end() || !it->second->rebuildContent || it->second->children.size() != 1)
            return false;
        parts.push_back(it->second);
    }
    // A part inside another is built with it; one inside hidden content waits until it shows,
    // which builds it again anyway.
    std::erase_if(parts, [&](Node* part) {
        for (Node* p = part->parent; p; p = p->parent)
            if ((p->rebuildContent && dirty.count(p->identity)) || p->isHidden())
                return true;
        return false;
    });
    dirty.clear();
    if (parts.empty())
        return true;
    ++resolver.generation;
    if (!resolver.animatedChanges.empty())
        resolver.buildAnimation = resolver.animatedChanges.begin()->second;
    std::vector<std::unique_ptr<Node>> built;
    for (Node* part : parts) {
        auto content = part->rebuildContent();
        // A body whose priority or transition changed changes what its wrappers took from it: the
        // tree is built whole. A new z-index is handed up below.
        const Node& was = *part->children.front();
        if (!content || content->layoutPriority != was.layoutPriority || content->transition != was.transition)
            return false;
        built.push_back(std::move(content));
    }
    NodeIndex oldNodes;
    std::vector<NodeReclaimer::Leftover> leftovers;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        Node* part = parts[i];
        oldNodes.try_emplace(part->identity, part);
        leftovers.push_back({part->replaceChild(0, std::move(built[i])), part->identity});
        // The wrappers that took the body's z-index take the new one; their parents order their
        // children when they draw.
        const Node* from = part->children.front().get();
        for (Node* n = part; n && n->zIndexSource == from; from = n, n = n->parent)
            n->zIndex = from->zIndex;

        leftovers.back().node->parent = nullptr;
        detail::walkNodes(leftovers.back().node.get(),
                          [&](Node* node) { oldNodes.try_emplace(node->identity, node); });
        part->animation = part->children.front()->animation;
        part->generation = resolver.generation;
        part->invalidateLayout();
    }
    const auto resolved = resolver.resolvedCount;
    layout();
    // Content built by layout (preference layers, geometry readers) replaced older content:
    // that leaves like the replaced bodies, and the tree is indexed afresh.
    std::vector<Node*> kept = parts;
    for (auto& replaced : resolver.replacedInLayout) {
        std::optional<Identity> holderIdentity;
        if (Node* holder = replaced->parent) {
            oldNodes.try_emplace(holder->identity, holder);
            kept.push_back(holder);
            holderIdentity = holder->identity;
        }
        detail::walkNodes(replaced.get(), [&](Node* node) { oldNodes.try_emplace(node->identity, node); });
        replaced->parent = nullptr;
        leftovers.push_back({std::move(replaced), holderIdentity});
    }
    resolver.replacedInLayout.clear();
    if (resolver.resolvedCount != resolved)
        index();
    else
        indexParts(parts, oldNodes);
    carryLeftovers(leftovers);
    leftovers.clear();
    // The state of views in the replaced bodies that did not come back goes; the parts keep theirs.
    std::unordered_set<Identity> owners;
    for (auto& [identity, node] : oldNodes)
        if (std::find(kept.begin(), kept.end(), node) == kept.end())
            owners.insert(identity);
    previousIds = std::move(oldNodes);
    resolver.animatedChanges.clear();
    resolver.collect(&owners);
    resolver.buildAnimation.reset();
    rebuilt = true;
    present();
    resolver.animations.stopAbandoned(resolver.generation);
    observePreferences();
    if (pointer)
        actions.push_back([this] { updateHover(); });
    return true;
}

bool Scene::Impl::refreshTimelinesInPlace(const std::vector<TimelineNode*>& timelines)
{
    for (const TimelineNode* t : timelines)
        if (!t->recorded() || t->children.front()->hasPreferences || t->children.front()->buildsInLayout)
            return false;
    if (listDirty)
        return false;
    NodeIndex oldNodes;
    for (const auto& replaced : resolver.replacedInLayout)
        detail::walkNodes(replaced.get(), [&](Node* node) { oldNodes.try_emplace(node->identity, node); });
    indexParts(std::vector<Node*>(timelines.begin(), timelines.end()), oldNodes);
    resolver.replacedInLayout.clear();

    Presenter presenter(resolver.animations, now(), options.instantAnimations, resolver.generation, nullptr);
    for (TimelineNode* t : timelines)
        t->presentContent(presenter);

    std::vector<QRectF> rects;
    for (TimelineNode* t : timelines) {
        const auto range = *t->recorded();
        DisplayList content;
        t->recordContent(content);
        if (content.items.size() != range.end - range.begin) {
            // The content draws a different number of items: the list is recorded whole.
            listDirty = true;
            frameDamage.reset();
            if (scene.onChange)
                scene.onChange();
            return true;
        }
        const auto before = paintedItems(list, range.begin, range.end);
        for (std::size_t i = 0; i < content.items.size(); ++i) {
            if (auto* group = std::get_if<GroupOp>(&content.items[i]))
                group->end += range.begin;
            list.items[range.begin + i] = std::move(content.items[i]);
        }
        const auto after = paintedItems(list, range.begin, range.end);
        for (const auto* side : {&before, &after})
            for (std::size_t i = 0; i < side->size(); ++i)
                if (before.size() != after.size() || before[i].fingerprint != after[i].fingerprint)
                    rects.push_back((*side)[i].bounds);
    }
    frameDamage = std::move(rects);
    return true;
}

void Scene::Impl::carryLeftovers(std::vector<NodeReclaimer::Leftover>& leftovers)
{
    struct Removed
    {
        Node* node;
        Identity parent;
    };
    std::vector<Removed> removed;
    const auto visit = [&](const auto& self, Node* node, std::optional<Identity> parent) -> void {
        // A new node took this one's place, with its departing views.
        if (node->reclaimed)
            return;
        const auto now = nodes.find(node->identity);
        if (!node->departing.empty()) {
            if (now != nodes.end())
                for (auto& d : node->departing)
                    now->second->departing.push_back(std::move(d));
            node->departing.clear();
        }
        if (now == nodes.end() && parent && nodes.contains(*parent))
            removed.push_back({node, *parent});
        for (auto& child : node->children)
            self(self, child.get(), node->identity);
    };
    for (auto& leftover : leftovers)
        visit(visit, leftover.node.get(), leftover.parent);

    for (const auto& [node, parentIdentity] : removed) {
        Node* newParent = nodes[parentIdentity];
        if (options.instantAnimations || !newParent->animation || (node->transition && node->transition->isIdentity()))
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
        const Identity key = mixIdentity(node->identity, detail::removalSalt);
        resolver.animations.start(key, AnimValue{0, 0, 0, 0}, AnimValue{1, 0, 0, 0}, *newParent->animation, now(),
                                  resolver.generation);
        ghost->parent = nullptr;
        newParent->departing.push_back({std::move(ghost), key});
    }
}

void Scene::Impl::observePreferences()
{
    for (PreferenceNode* p : observers) {
        if (p->children.empty())
            continue;
        auto value = collectPreference(p->children.front().get(), *p->observes);
        if (!value)
            value = p->observes->makeDefault();
        auto [it, inserted] = observedValues.try_emplace(p->identity);
        const auto& previous = inserted ? p->observes->makeDefault() : it->second;
        const bool same = previous && p->observes->equal(previous.get(), value.get());
        it->second = value;
        if (!same)
            actions.push_back([action = p->onChange, value] { action(value.get()); });
    }
    std::erase_if(observedValues, [&](const auto& e) { return !nodes.count(e.first); });
}

void Scene::Impl::updateHover()
{
    std::vector<Identity> inside;
    std::vector<std::pair<Identity, QPointF>> located;
    if (pointer)
        for (Node* node : hitPath(*pointer)) {
            auto* i = node->asInteraction();
            if (i && i->handlers.onHover)
                inside.push_back(i->identity);
            if (i && i->handlers.onHoverLocation)
                located.emplace_back(i->identity, *pointer - i->presented.topLeft());
        }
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
    // Locations: reported when they change, and once as absent on leaving.
    for (auto it = hoverLocations.begin(); it != hoverLocations.end();) {
        const bool still =
            std::any_of(located.begin(), located.end(), [&](const auto& l) { return l.first == it->first; });
        if (!still) {
            if (auto* i = interaction(it->first); i && i->handlers.onHoverLocation)
                calls.push_back([h = i->handlers.onHoverLocation] { h(std::nullopt); });
            it = hoverLocations.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& [id, location] : located) {
        auto [it, inserted] = hoverLocations.try_emplace(id, location);
        if (!inserted && it->second == location)
            continue;
        it->second = location;
        if (auto* i = interaction(id))
            calls.push_back([h = i->handlers.onHoverLocation, location] { h(location); });
    }
    for (auto& call : calls)
        call();
}

} // namespace tarnwick::ui

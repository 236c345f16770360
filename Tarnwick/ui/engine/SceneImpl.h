#pragma once

// The inside of a Scene: the built tree and what is kept between builds, shared by the scene's
// update and input code (Scene.cpp) and its tree bookkeeping (SceneTree.cpp).
#include "ui/Scene.h"
#include "ui/Transaction.h"
#include "ui/engine/DynamicNodes.h"
#include "ui/engine/InteractionNode.h"
#include "ui/engine/NodeReclaimer.h"
#include "ui/engine/Presenter.h"
#include "ui/engine/Resolver.h"
#include "ui/engine/ScheduledJobs.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tarnwick::ui {
namespace detail {

inline constexpr Identity rootIdentity = 0x726f6f74ull;
inline constexpr std::uint64_t removalSalt = 0x72656d6f76616cull;
inline constexpr double frameInterval = 1.0 / 60;
inline constexpr double firstFrameDelay = 0.001;

template <class F> void walkNodes(Node* node, F&& visit)
{
    if (!node)
        return;
    visit(node);
    for (auto& child : node->children)
        walkNodes(child.get(), visit);
}

// Only what the last present showed: scrolled-out content is skipped.
template <class F> void walkShownNodes(Node* node, F&& visit)
{
    if (!node || node->culled)
        return;
    visit(node);
    for (auto& child : node->children)
        walkShownNodes(child.get(), visit);
}

} // namespace detail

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

    // The identities of the tree before the last build (its nodes are gone; only the keys count).
    NodeIndex previousIds;
    NodeIndex nodes;
    std::unordered_map<Identity, std::function<void()>> disappearHandlers;
    std::vector<TimelineNode*> timelines;
    std::vector<PreferenceNode*> observers;
    // Owners whose state changed since the last update.
    std::unordered_set<Identity> dirty;

    std::unordered_map<Identity, double> timelineRefreshed;
    std::unordered_map<Identity, std::shared_ptr<const void>> observedValues;
    std::vector<std::function<void()>> actions;

    DisplayList list;
    bool listDirty = true;
    // What the last advance changed in the list, when it changed only timelines' content.
    std::optional<std::vector<QRectF>> frameDamage;

    std::optional<QPointF> pointer;
    std::vector<Identity> hovered;
    std::unordered_map<Identity, QPointF> hoverLocations;
    struct Press
    {
        Identity identity = 0;
        QPointF start;
        int clicks = 1;
        bool dragging = false;
    };
    std::optional<Press> press;
    struct KnobDrag
    {
        Identity scroll = 0;
        QPointF start;
        double startOffset = 0;
        bool vertical = true;
    };
    std::optional<KnobDrag> knobDrag;

    // Keyboard focus, by identity: the view holding it, whether the keyboard gave it (the ring
    // shows), where it goes back to when the view that took it leaves (a menu that closes), the
    // views whose focus bindings or scopes the scene keeps in step, and the scopes seen so far.
    std::optional<Identity> focused;
    bool focusVisible = false;
    std::optional<Identity> focusReturn;
    // The focused view's ancestors, innermost first: when the view leaves under the keyboard, focus
    // goes to the first stop of the nearest one still shown (the section that took its place).
    std::vector<Identity> focusAncestors;
    std::optional<Identity> ringShown;
    std::vector<InteractionNode*> focusWatched;
    std::unordered_set<Identity> knownScopes;

    double now() const { return std::chrono::duration<double>(clock->steadyNow() - epoch).count(); }

    void stateChanged(Identity owner)
    {
        if (const auto& animation = currentTransaction().animation)
            resolver.animatedChanges.insert_or_assign(owner, *animation);
        dirty.insert(owner);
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

    // Builds the tree again; answers what is left of the old one.
    std::vector<NodeReclaimer::Leftover> build()
    {
        dirty.clear();
        ++resolver.generation;
        resolver.buildAnimation = pendingAnimation;
        if (!resolver.buildAnimation && !resolver.animatedChanges.empty())
            resolver.buildAnimation = resolver.animatedChanges.begin()->second;
        ResolveContext context{scene.m_environment, detail::rootIdentity, pendingAnimation, resolver.generation};
        pendingAnimation.reset();
        auto old = std::move(root);
        NodeReclaimer reclaimer(nodes, resolver.reclaimer);
        root = resolver.resolveOne(content, context);
        resolver.animatedChanges.clear();
        rebuilt = true;
        return reclaimer.finish(std::move(old));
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

    // Notes a node of the current tree: its identity, timeline, observer and appear/disappear actions.
    void note(Node* node, std::vector<std::function<void()>>& appearing,
              std::unordered_map<Identity, std::function<void()>>& handlers);

    // Maps identities to the current nodes and finds views that appeared or disappeared.
    void index();

    // The same for parts built again: `oldNodes` are the nodes they replaced.
    void indexParts(const std::vector<Node*>& parts, const NodeIndex& oldNodes);

    // Builds again only the bodies whose owners' state changed. False (with nothing changed) when
    // the whole tree must be built instead.
    bool rebuildParts();

    // Views that left the tree under an animation keep drawing under their old parent's identity;
    // views still departing from old nodes move to the new nodes of the same identity. What is
    // left in `leftovers` after goes.
    void carryLeftovers(std::vector<NodeReclaimer::Leftover>& leftovers);

    void observePreferences();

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

    void updateHover();

    // Whether the node is drawn: neither it nor a view around it is hidden or scrolled out.
    bool shows(const Node& node) const
    {
        for (const Node* n = &node; n; n = n->parent)
            if (n->isHidden() || n->culled)
                return false;
        return true;
    }

    // After the timelines' content was built again at its old size: indexes, presents and records
    // that content alone and notes where the list changed. False (with nothing but the index
    // done) when the list was not recorded with them, or their items no longer line up with it.
    bool refreshTimelinesInPlace(const std::vector<TimelineNode*>& timelines);

    // Focus (SceneFocus.cpp). `focusOn` moves focus to the node (null: nowhere) and tells the host.
    Node* focusedNode() const;
    void focusOn(Node* node, bool visible);
    // After an update: drops focus from a view that left, lets new scopes and focus bindings take it,
    // and writes the bindings.
    void syncFocus();
    bool focusedKey(int key, Qt::KeyboardModifiers modifiers);
    bool moveFocusIn(Node* scope, Node* from, bool forward, bool wrap);
    // The scroll view the keyboard scrolls along an axis: the one around the focused view, else the
    // one under the pointer, else the largest shown.
    ScrollNode* keyboardScrollView(bool vertical);

    void runActions()
    {
        // Actions may change state (and so queue more); run what is queued now.
        for (auto& action : resolver.changeActions)
            actions.push_back(std::move(action));
        resolver.changeActions.clear();
        auto pending = std::move(actions);
        actions.clear();
        for (auto& action : pending)
            if (action)
                action();
    }
};

} // namespace tarnwick::ui

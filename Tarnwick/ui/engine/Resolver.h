#pragma once

// Builds live nodes from views for one scene, and holds what survives between builds: view state,
// animations, the last values of value-driven animations, the text cache.
#include "platform/clock/Date.h"
#include "ui/Context.h"
#include "ui/View.h"
#include "ui/engine/AnimationStore.h"
#include "ui/engine/Node.h"
#include "ui/engine/NodeIndex.h"
#include "ui/engine/StateStore.h"
#include "ui/engine/TextEngine.h"

#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tarnwick::ui {

class EffectNode;
class TimelineNode;

class Resolver
{
public:
    // `stateChanged` gets the identity of the component whose state changed.
    Resolver(std::function<void(Identity)> stateChanged, std::function<platform::Date()> date);

    StateStore states;
    AnimationStore animations;
    TextEngine text;
    std::uint64_t generation = 1;
    // A host lays real widgets over text inputs; they then draw nothing themselves.
    bool hostsWidgets = false;
    MainQueue mainQueue;
    // Called when an announcer's result changes what the elements read; announcers hold it weakly.
    std::shared_ptr<std::function<void()>> accessibilityChanged = std::make_shared<std::function<void()>>();

    // One node for the view: an empty view gives an empty node, several views a vertical stack.
    std::unique_ptr<Node> resolveOne(const View& view, const ResolveContext& context);
    void resolveInto(const View& view, const ResolveContext& context, NodeList& out);
    // The context of the child at a position among its siblings (or under its explicit key).
    static ResolveContext childContext(const ResolveContext& context, std::size_t index, const View& child);
    // The context of the content of a modifier: its identity derives from the modifier's.
    static ResolveContext wrappedContext(const ResolveContext& context, const View& content);

    std::shared_ptr<detail::StateBoxBase> stateBox(Identity identity, int slot, const std::type_info& type,
                                                   const std::function<std::shared_ptr<detail::StateBoxBase>()>& make);
    // Whether the value kept at the identity differs from the one of the build before (false when
    // none was kept); keeps the new one. Asked again within one build, it gives the first answer.
    bool valueChanged(Identity identity, const KeptValue& value);
    // Actions of onChange modifiers whose values changed in this build, run after it.
    std::vector<std::function<void()>> changeActions;
    platform::Date date() const { return m_date(); }

    // Components whose state changed inside withAnimation, with that animation: their subtrees
    // animate the changes in the next build that builds them. One inside kept content waits for
    // that content to show; no other build takes it.
    std::unordered_map<Identity, Animation> animatedChanges;
    std::optional<Animation> animationForComponent(Identity identity) const;

    // Forgets what no node of the finished build used; with `owners`, only their view state (the
    // build made part of the tree again).
    void collect(const std::unordered_set<Identity>* owners = nullptr);

    // Reconciling. The tree is kept between builds: content built again sets its old nodes aside,
    // and a view resolved at the identity of a set-aside node of its kind takes that node and
    // updates it (make), setting its children aside in turn. What nobody took by the end of the
    // frame is removed (takeRebuilt). `index` finds the nodes of the tree as the last build left it.
    const NodeIndex* index = nullptr;
    template <class T, class... Args>
    std::unique_ptr<T> make(const ResolveContext& context, Args&&... args)
    {
        if (auto old = take(context.identity, typeid(T))) {
            std::unique_ptr<T> node(static_cast<T*>(old.release()));
            node->renew(context);
            setAsideChildren(*node);
            node->reconciled.sameInputs = node->update(std::forward<Args>(args)...);
            return node;
        }
        return std::make_unique<T>(context, std::forward<Args>(args)...);
    }
    // Builds content in place of `nodes` (children of `parent`, taken out of it): `build` appends
    // the new nodes. Answers whether they size themselves as the old ones did: the same nodes in
    // the same order, each of which kept its cached answers.
    bool reconcile(Node& parent, NodeList& nodes, const std::function<void(NodeList&)>& build);
    // Builds the only child of a holder again (Node::rebuildContent). False when the new content
    // no longer fits it as the old did (not one node, or another priority or transition): it is
    // then held as it is until the holder around it builds again.
    bool rebuildHolder(Node& holder, const std::function<void(NodeList&)>& build);
    static bool fitsHolder(const NodeList& content);
    // Kept content: what a view faded out to an opacity of 0 (Node::keepsContent) holds. A build
    // around it passes over it: it keeps its nodes, sizes, view state, kept values and the
    // animations of changes made inside it as the last build that reached it left them, and its
    // dirty holders wait. It is laid out with the tree, never drawn, hit or asked for preferences,
    // and presented after a build alone. When a build shows the view again it arrives: that build
    // builds it whole without the build's animation, and the present after it shows every target
    // at once (an animation made inside it while kept ends there, unless it repeats forever).
    //
    // In a build, for a view made from an EffectSpec: answers true when it keeps its old content
    // (it is faded out and had some), which it then holds again; else it is to build `content`,
    // whose animation this clears when the content arrives.
    bool keepContent(EffectNode& node, ResolveContext& content);
    // Whether a view faded out before it was ever drawn had its content built (built ahead of its
    // first showing) since the last call.
    bool takeBuiltAhead() { return std::exchange(m_builtAhead, false); }
    // Whether the node lies inside kept content.
    static bool isKept(const Node& node);
    // The view state of a component whose body is several views (it has no holder) belongs with
    // the first of them.
    void noteLooseOwner(Identity owner, Identity firstNode) { m_looseOwners.insert_or_assign(owner, firstNode); }
    // A node made for a place the build did not give it: it leaves after the build.
    void discard(std::unique_ptr<Node> node);
    // What reconciling changed since the last call: the nodes whose children were built again, in
    // the order they were, and the set-aside nodes nobody took, now removed. With `departFrom` (a
    // build, at the clock's time then), one whose parent is still in the tree under `root` leaves
    // under the parent's animation as a departing view; `gone` holds the others until the caller
    // is done with them.
    struct Rebuilt
    {
        std::vector<Node*> parents;
        std::vector<Node*> removed;
        NodeList gone;
    };
    Rebuilt takeRebuilt(const Node& root, std::optional<double> departFrom);

private:
    std::function<void(Identity)> m_stateChanged;
    std::function<platform::Date()> m_date;
    struct ValueMemory
    {
        KeptValue value;
        std::uint64_t generation = 0;
        bool changed = false;
    };
    std::unordered_map<Identity, ValueMemory> m_values;
    std::unordered_map<Identity, Identity> m_looseOwners;
    bool m_kept = false; // content was kept since the last collection
    bool m_builtAhead = false;
    // Whether the identity's node is in the tree inside kept content.
    bool isKept(Identity identity) const;

    std::unique_ptr<Node> take(Identity identity, const std::type_info& kind);
    // Sets nodes aside, the children of `parent` (none for a discarded node), in a list of their
    // own; answers its number.
    std::uint32_t setAside(NodeList nodes, Node* parent);
    void setAsideChildren(Node& node);
    // After a build: forgets the cached answers of each node that no longer holds them, and has
    // placed again those whose children must be; answers whether `node` kept its own as the child
    // at `index` of the set-aside list `list`. Sets `placed` when it is to be placed again.
    bool settle(Node& node, std::uint32_t list, std::size_t index, bool& placed);
    struct SetAside
    {
        NodeList nodes;
        Node* parent;
    };
    std::vector<SetAside> m_setAside;
    std::vector<Node*> m_reconciled;
};

} // namespace tarnwick::ui

#pragma once

// Builds a scene's content into its node tree and keeps what lives between builds: the identity
// index, the component holders whose state changed, appear and disappear actions, the timelines
// and preference observers of the tree, and the actions that run after a frame. Owned by a Scene;
// main thread only.
#include "platform/clock/Clock.h"
#include "ui/Environment.h"
#include "ui/Scene.h"
#include "ui/View.h"
#include "ui/engine/DynamicNodes.h"
#include "ui/engine/InteractionNode.h"
#include "ui/engine/NodeIndex.h"
#include "ui/engine/Resolver.h"
#include "ui/engine/TextInputNode.h"
#include "ui/engine/ScheduledJobs.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tarnwick::ui {

class BuildOwner
{
public:
    // `clock` outlives the owner; `changed` is called whenever a frame is needed.
    BuildOwner(const platform::Clock& clock, const Scene::Options& options, std::function<void()> changed);
    BuildOwner(const BuildOwner&) = delete;
    BuildOwner& operator=(const BuildOwner&) = delete;

    Resolver& resolver() { return m_resolver; }
    const AnimationStore& animations() const { return m_resolver.animations; }
    const detail::ScheduledJobs& jobs() const { return *m_jobs; }
    detail::ScheduledJobs& jobs() { return *m_jobs; }
    // Seconds of the clock since the owner was made: the time of animations and timelines.
    double now() const;

    // What is built: the holders whose state changed; the root holder, whose body is the content,
    // when the content or what it reads outside view state changed (animated by the
    // transaction's animation).
    void setContent(View content);
    void invalidate();
    void needWholeBuild() { m_dirty.insert(rootHolderIdentity); }
    bool hasDirtyHolders() const { return !m_dirty.empty(); }

    // The tree after the last build: the root holder.
    Node* root() const { return m_root.get(); }
    Node* find(Identity identity) const;
    InteractionNode* interaction(Identity identity) const;
    const std::vector<TimelineNode*>& timelines() const { return m_timelines; }
    const std::vector<InteractionNode*>& focusWatched() const { return m_focusWatched; }
    const std::vector<TextInputNode*>& textInputs() const { return m_textInputs; }
    // Whether a build happened since the last present: nodes it made start their insertion
    // transitions in the present that follows.
    bool takeBuilt() { return std::exchange(m_rebuilt, false); }

    // The build phase of a frame: builds the dirty holders again, outermost first; one inside
    // another is built with it, one inside hidden content waits until it shows. What left the
    // tree waits in the resolver until finishBuild(), after layout.
    void build(const Environment& environment);
    // The animation of the change that caused the current build, until it is finished: layout
    // hands it to content it builds.
    const Animation* buildAnimation() const { return m_buildAnimation ? &*m_buildAnimation : nullptr; }
    // Whether the build phase built anything since the last finishBuild().
    bool hasBuilt() const { return m_built; }
    // After layout (which may have built content of its own): indexes what was built, lets what
    // left the tree go and forgets state no node used. Answers whether a build came before it;
    // then stopAbandonedAnimations() follows the present. `atOnce`: what left goes without its
    // removal transition.
    bool finishBuild(bool atOnce = false);
    void stopAbandonedAnimations() { m_resolver.animations.stopAbandoned(m_resolver.generation); }
    // After content was built again between builds (timelines on a tick): indexes that content.
    void reindex() { index(m_resolver.takeRebuilt(*m_root, std::nullopt)); }
    // When a timeline's content was last built (none before it was indexed).
    std::optional<double> timelineRefreshed(Identity timeline) const;
    void noteTimelineRefreshed(Identity timeline, double time) { m_timelineRefreshed[timeline] = time; }
    // Runs the change actions of observed preferences whose values changed.
    void observePreferences();

    void queue(std::function<void()> action) { m_actions.push_back(std::move(action)); }
    // Runs what is queued now; actions may change state and so queue more for the next frame.
    void runActions();

private:
    static constexpr Identity rootHolderIdentity = 0x686f6c646572ull;
    void stateChanged(Identity owner);
    // Builds the holder again; when its new body no longer fits it, the holder around it.
    void rebuild(Node& holder);
    // Notes a node of the current tree: its identity, timeline, observer and appear/disappear actions.
    void note(Node* node, std::vector<std::function<void()>>& appearing,
              std::unordered_map<Identity, std::function<void()>>& handlers);
    // Notes what was built again in place of what was there: the whole tree when the root holder
    // was (then answers true), else the content of the nodes built again that are still in the tree.
    bool index(const Resolver::Rebuilt& rebuilt);
    void notifyChanged();

    const platform::Clock& m_clock;
    bool m_instantAnimations;
    std::chrono::steady_clock::time_point m_epoch;
    std::function<void()> m_changed;
    std::shared_ptr<detail::ScheduledJobs> m_jobs = std::make_shared<detail::ScheduledJobs>();
    Resolver m_resolver;

    View m_content;
    Environment m_environment; // of the last build
    std::unique_ptr<Node> m_root;
    std::optional<Animation> m_pendingAnimation;
    std::optional<Animation> m_buildAnimation;
    // Holders whose state changed since the last build.
    std::unordered_set<Identity> m_dirty;
    bool m_built = false; // since the last finishBuild
    bool m_rebuilt = false; // since the last present

    NodeIndex m_nodes;
    std::unordered_map<Identity, std::function<void()>> m_disappearHandlers;
    std::vector<TimelineNode*> m_timelines;
    std::vector<PreferenceNode*> m_observers;
    std::vector<InteractionNode*> m_focusWatched;
    std::vector<TextInputNode*> m_textInputs;
    std::unordered_map<Identity, double> m_timelineRefreshed;
    std::unordered_map<Identity, std::shared_ptr<const void>> m_observedValues;
    std::vector<std::function<void()>> m_actions;
};

} // namespace tarnwick::ui

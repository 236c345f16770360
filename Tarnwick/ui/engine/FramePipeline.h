#pragma once

// A scene's frames: build what is dirty, lay out what is invalid, present at the clock's time,
// observe preferences, and record the display list when it is asked for. Owned by a Scene, next
// to the BuildOwner it drives; main thread only.
#include "ui/Environment.h"
#include "ui/ProposedSize.h"
#include "ui/engine/BuildOwner.h"
#include "ui/paint/DisplayList.h"

#include <QRectF>
#include <QSizeF>
#include <functional>
#include <optional>
#include <vector>

namespace tarnwick::ui {

class FramePipeline
{
public:
    // `changed` is called whenever the scene needs a frame or a redraw.
    FramePipeline(BuildOwner& build, bool instantAnimations, std::function<void()> changed);
    FramePipeline(const FramePipeline&) = delete;
    FramePipeline& operator=(const FramePipeline&) = delete;

    void setContainerSize(QSizeF size);
    void setProposal(ProposedSize proposal);
    bool needsFrame() const;

    enum class Trigger
    {
        change, // content, environment, state or size changed
        tick,   // an animation frame: the clock moved
    };
    enum class Outcome
    {
        nothing,
        built,            // built or laid out (what is under the pointer may have changed), presented
        presented,        // presented at the clock's time; the list must be recorded again
        recordedInPlace,  // only timelines' content changed, and its range of the list was rewritten
    };
    // Runs one frame through the phases that have work, in order: build (the dirty holders, the
    // root among them when the content changed, else on a tick the timelines whose time has come), layout of what is invalid,
    // finishing the build (index, departures, collection), present, preferences. The list is
    // recorded when asked for; hover and focus follow in the scene's input router.
    // `atOnce`: every change of this frame lands without animation.
    Outcome frame(const Environment& environment, Trigger trigger, bool atOnce = false);
    // Starts an animation frame: forgets the last tick's damage, marks the frame's start for the
    // animations and runs the main-queue jobs due.
    void beginTick();

    QSizeF size() const { return m_size; }
    Node* root() const { return m_build.root(); }
    // Presents again after content moved without a layout (scrolling, focus brought into view),
    // and asks for the list to be recorded again.
    void presentAgain();
    // The node and those around it are placed again at the next frame, with their answers kept
    // (what collects anchors above a scroll view that scrolled).
    void placeAgain(Node& node);
    // The list must be recorded again.
    void changed();
    // A tick presented: what it changed is recorded again (in place when it can be).
    void presentedOnTick();

    const DisplayList& displayList();
    void releaseDrawing();
    std::optional<std::vector<QRectF>> takeFrameDamage();
    using ItemRange = std::pair<std::size_t, std::size_t>;
    // The ranges of the list rewritten in place (as many items as before) since the last call;
    // none when the list was recorded whole meanwhile.
    std::optional<std::vector<ItemRange>> takeRewritten();

    bool isAnimating() const;
    // Whether this tick shows an animation at its end (begun with beginTick).
    bool showsAnimationEnd() const { return m_endUnshown; }
    std::optional<double> nextFrameDelay() const;
    // Whether the node is drawn: neither it nor a view around it is hidden or scrolled out.
    static bool shows(const Node& node);
    // Counts the turns that may have changed the tree, where its nodes are or what they take:
    // builds, layouts, presents and the jobs a tick runs. Equal counts mean the same tree.
    std::uint64_t treeTurns() const { return m_treeTurns; }

private:
    void layout();
    // A present on a tick that neither built nor laid out passes over content that cannot have moved.
    void present(bool atOnce = false, bool tickOnly = false);
    bool recordInPlace(const std::vector<Node*>& changed, std::vector<ItemRange>& rewritten);
    // The timelines whose content shows and whose time has come; one inside another that is due
    // is built with it.
    std::vector<TimelineNode*> dueTimelines();
    // When the timeline's content is next to be built: a minimum interval after its last build
    // (`unbuilt` when it has none), or later when its schedule knows it looks the same till then.
    double dueAt(const TimelineNode& timeline, double unbuilt) const;
    // After the timelines' content was built again at its old size: indexes, presents and records
    // that content alone and notes where the list changed. False (with nothing but the index
    // done) when the list was not recorded with them, or their items no longer line up with it.
    bool refreshTimelinesInPlace(const std::vector<TimelineNode*>& timelines);

    BuildOwner& m_build;
    bool m_instantAnimations;
    std::function<void()> m_changed;
    std::optional<QSizeF> m_container;
    ProposedSize m_proposal;
    bool m_needsLayout = false;
    QSizeF m_size;

    DisplayList m_list;
    bool m_listDirty = true;
    // The nodes whose drawing a tick changed, when the list was current before it.
    std::optional<std::vector<Node*>> m_changedOnTick;
    std::uint64_t m_recording = 0;
    // What the last tick changed in the list, when it changed only timelines' content.
    std::optional<std::vector<QRectF>> m_frameDamage;
    std::optional<std::vector<ItemRange>> m_rewritten;
    // An animation ended after the last frame and before this tick: the tree is presented whole.
    bool m_endUnshown = false;
    std::uint64_t m_treeTurns = 0;
};

} // namespace tarnwick::ui

#pragma once

// A live node of a built view tree: laid out with proposed sizes, presented with its animations,
// recorded into a display list and hit-tested. Frames are in the root's coordinates. Nodes are
// updated or replaced by every build of the part of the tree they are in; what must survive a
// rebuild lives in the scene's stores, by identity. Kept content (what a view faded out to an
// opacity of 0 holds, see Resolver) is the one part a build around it passes over: its nodes stay
// as the build that last reached them left them until it shows again.
#include "ui/Accessibility.h"
#include "ui/ProposedSize.h"
#include "ui/Transition.h"
#include "ui/engine/ViewSpec.h"

#include <QPointF>
#include <QRectF>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarnwick::ui {

class Presenter;
class DisplayList;
class ScrollNode;
class TextNode;
class TextInputNode;
class InteractionNode;
class PreferenceNode;
class TimelineNode;

// What a parent hands down while placing: the region (root coordinates, before scrolling) that
// layout keeps to inside a scroll view, and the animation of the change whose build this layout
// follows (content built from values collected elsewhere, as preference layers do, moves with it).
// Each scene starts its own, so a scene built while another one is being laid out is not culled
// against the other's viewport.
struct LayoutContext
{
    std::optional<QRectF> viewport;
    const Animation* animation = nullptr;

    // Whether a frame lies near enough to the viewport to be laid out and drawn.
    bool shows(const QRectF& frame) const;
};

// How changes of a node animate in the build that made it, kept out of line: most nodes have none.
class NodeAnimation
{
public:
    NodeAnimation() = default;
    explicit NodeAnimation(const std::optional<Animation>& animation);

    explicit operator bool() const { return m_animation != nullptr; }
    const Animation& operator*() const { return *m_animation; }
    const Animation* get() const { return m_animation.get(); }
    std::optional<Animation> value() const;

private:
    std::shared_ptr<const Animation> m_animation;
};

class Node
{
    // What every walk of the tree and layout read first share the first cache line with the
    // vtable: the layout cache's bookkeeping, flags, identity and links. The cached answers come
    // next, then the frames; what few nodes have comes last.
    static constexpr std::uint8_t unknownIndependence = 0x80;
    std::int8_t m_cacheCount = 0;
    std::int8_t m_cacheNext = 0;
    bool m_needsPlace = true;
    std::uint8_t m_independence = unknownIndependence;
    bool m_baselineRead = false; // since its answers were last forgotten

public:
    bool isEmptyView = false;
    bool hasPreferences = false; // this node or a descendant writes a preference
    bool buildsInLayout = false; // this node or a descendant builds content while it is placed
    // Outside the viewport of the scroll view that holds it at the last present: neither drawn nor hit.
    bool culled = false;
    // Its parent's layout did not place it at the last layout: likewise neither drawn nor hit.
    bool leftUnplaced = false;
    Identity identity;
    Node* parent = nullptr;
    // The node at the top of the tree holding this one: the root while it is in a scene's tree.
    const Node& treeRoot() const
    {
        const Node* node = this;
        while (node->parent)
            node = node->parent;
        return *node;
    }
    NodeList children;
    std::uint64_t generation = 0; // the build that last updated it; its animation applies to changes of that build only
    std::uint64_t madeIn = 0;     // the build that made it
    // What a rebuild reads of an old node besides its cached answers sits next to them.
    double layoutPriority = 0;
    // Views removed under an animation keep drawing here until their removal transition ends.
    struct Departing
    {
        std::unique_ptr<Node> node;
        Identity key; // animation key of the removal
    };
    std::vector<Departing> departing;

private:
    struct CacheEntry
    {
        // A proposal packed into two lengths: an absent dimension is stored as a NaN of its own.
        static double pack(const std::optional<double>& length);
        // Whether it holds the answer for a packed proposal, ignoring the lengths in `ignored`.
        bool answers(double proposedWidth, double proposedHeight, std::uint8_t ignored) const;

        double width;
        double height;
        QSizeF size;
    };
    std::array<CacheEntry, 4> m_cache;

public:
    explicit Node(const ResolveContext& context);
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    QRectF frame; // target frame after layout
    QRectF presented;
    double zIndex = 0;
    // The child whose z-index this node took (a wrapper sets none of its own); null otherwise.
    const Node* zIndexSource = nullptr;
    double transitionGone = 0; // 0 in place, towards 1 while entering or leaving
    bool transitionInserting = true;
    Environment environment;
    NodeAnimation animation;
    std::shared_ptr<const Transition> transition; // null: fade
    std::optional<IdKey> explicitKey;
    // What the accessibility modifiers set on this view; null when none did.
    std::shared_ptr<const AccessibilityInfo> accessibility;
    // Builds the content of this node (given) again in place after the state it owns changed; null
    // when it cannot be rebuilt alone. Answers false when the new content no longer fits it.
    std::function<bool(Node&)> rebuildContent;

    void addChild(std::unique_ptr<Node> child);
    // A wrapper takes on the sibling-facing traits of the view it wraps (z-index, layout
    // priority, transition) unless it has its own.
    void inheritTraits(const Node& content);
    void adopt(NodeList nodes);
    // Before a build updates this node from its view again: forgets what the last build set on it
    // (attributes, traits, what its descendants declared) and takes the new context.
    void renew(const ResolveContext& context);

    // What a build that reconciles the tree (Resolver) notes on a node: where it waited among its
    // old parent's children, where its own old children wait, and whether it was updated with what
    // sizes it unchanged.
    struct Reconciled
    {
        std::uint32_t list = 0;  // the spare list it was taken from; 0 when it is new
        std::uint32_t index = 0; // its place in that list
        std::uint32_t childList = 0;
        std::uint32_t childCount = 0;
        double priority = 0; // its layout priority before the build
        bool spare = false;  // waiting to be taken
        bool sameInputs = false;
        bool contentKept = false; // faded out, it kept its old content unbuilt
    };
    Reconciled reconciled;

    // Layout. Answers are cached per proposal until invalidated. A node placed again at the same
    // frame, with nothing below it invalidated, keeps its children where they are; inside a scroll
    // view, nodes outside the viewport leave their children unplaced until they come into view.
    QSizeF sizeThatFits(const ProposedSize& proposal);
    // The lengths of a proposal this node's size does not depend on (a text's height, both for a
    // fixed frame): answers to proposals that differ only there are shared. Kept until invalidated.
    enum Independence : std::uint8_t
    {
        ofWidth = 1,
        ofHeight = 2,
        ofBoth = ofWidth | ofHeight,
    };
    std::uint8_t independence();
    // How many measures (answers not found in a node's cache) this thread has run.
    static std::uint64_t measureCount();
    // How many nodes this thread has made.
    static std::uint64_t madeCount();
    void place(const QRectF& rect, const LayoutContext& context);
    // Forgets the cached answers of this node and its ancestors (its content was rebuilt).
    void invalidateLayout();
    // Forgets this node's cached answers alone (a build settles its ancestors itself).
    void forgetLayout();
    // Has this node and its ancestors placed again at the next layout, keeping their answers.
    void needPlacement();
    // The same for this node alone (a build settles its ancestors itself).
    void needPlacementAlone() { m_needsPlace = true; }
    bool needsPlacement() const { return m_needsPlace; }
    std::optional<double> baseline(const QSizeF& size, bool last);
    // Whether this node's answers may change when a child's do. A node whose size is its own (a
    // frame of fixed size, a scroll view proposed definite lengths only) that nobody asked for a
    // baseline keeps a change below it from reaching its ancestors: they are placed again, not
    // measured again.
    bool answersAlone() const { return !m_baselineRead && !sizedByChildren(); }
    virtual bool isSpacer() const { return false; }
    // Laid out but never drawn nor hit (with all it holds): measuring content (`hidden`), which
    // stays current, and kept content.
    virtual bool isHidden() const { return false; }
    // Whether what it holds is kept content: it is faded out to an opacity of 0. The one test of
    // the rule; Resolver::isKept asks it of a node's ancestors.
    virtual bool keepsContent() const { return false; }
    // Where its content can be seen, in root coordinates: a clip's bounds, a scroll view's viewport
    // clear of what lies over it; none when its content shows whole.
    virtual std::optional<QRectF> contentClip() const { return std::nullopt; }
    // How far from where layout put them its children are presented, animations aside: a scroll
    // view's offset, an offset effect's target.
    virtual QPointF contentShift() const { return {}; }
    virtual InteractionNode* asInteraction() { return nullptr; }
    virtual PreferenceNode* asPreference() { return nullptr; }
    virtual TimelineNode* asTimeline() { return nullptr; }
    virtual ScrollNode* asScroll() { return nullptr; }
    virtual TextNode* asText() { return nullptr; }
    virtual TextInputNode* asTextInput() { return nullptr; }

    // Presentation: the frame and effects at the current animation time (`presented`,
    // `transitionGone`, `transitionInserting`).
    virtual void present(Presenter& presenter, const QPointF& parentTarget, const QPointF& parentPresented);
    // Presents it, or passes over it when the presenter allows and nothing of it can have moved.
    void presentFrom(Presenter& presenter, const QPointF& parentTarget, const QPointF& parentPresented);

    // Records this node (with its transition effects) and its descendants.
    void recordAll(DisplayList& list) const;
    // The items its last recordAll made, if that was part of the given recording of the whole list.
    std::optional<std::pair<std::size_t, std::size_t>> recordedIn(std::uint64_t recording) const
    {
        if (m_recording != recording)
            return std::nullopt;
        return std::pair(m_recordedBegin, m_recordedEnd);
    }
    // When nothing it holds changed, only the group it draws them in (an opacity, a transform):
    // makes that group again over its items [begin, end) of the list. False when it cannot.
    virtual bool recordGroupAgain(DisplayList&, std::size_t, std::size_t) const { return false; }
    // Finds the deepest node under the point; fills the path from it up to this node.
    virtual bool hitTest(const QPointF& point, std::vector<Node*>& path);

protected:
    virtual QSizeF measure(const ProposedSize& proposal) = 0;
    virtual std::optional<double> computeBaseline(const QSizeF& size, bool last);
    virtual bool sizedByChildren() const { return true; }
    // This node's rule for `independence`; by default it depends on both lengths. A node whose
    // measure may answer differently for proposals that differ in a length must not claim it.
    virtual std::uint8_t computeIndependence() { return 0; }
    // For nodes that answer their only child's size for the same proposal ((0, 0) without one).
    std::uint8_t contentIndependence();
    // What all children share (both lengths without children).
    std::uint8_t childrenIndependence();
    virtual void layoutChildren(const QRectF& rect, const LayoutContext& context);
    virtual void record(DisplayList& list) const;
    virtual bool containsContent(const QPointF& point) const;

    // Presents this node's own frame and transition, not its children.
    void presentSelf(Presenter& presenter, const QPointF& parentTarget, const QPointF& parentPresented);
    void presentChildren(Presenter& presenter, const QPointF& target, const QPointF& presentedOrigin);
    void recordChildren(DisplayList& list) const;
    void recordWithTransition(DisplayList& list) const;
    bool hitTestChildren(const QPointF& point, std::vector<Node*>& path);
    // Children in drawing order (by z-index, then tree order).
    std::vector<Node*> drawingOrder() const;
    bool hasLayeredChildren() const;

private:
    // Where its parent was at its last present, and whether anything in it moved then.
    QPointF m_lastParentTarget;
    QPointF m_lastParentPresented;
    bool m_movedAtLastPresent = true;
    // Whether what it shows itself (not its children) moved at its last present.
    bool m_ownMovedAtLastPresent = true;
    std::uint64_t m_childSamples = 0; // moving samples of its children in the present under way
    mutable std::uint64_t m_recording = 0;
    mutable std::size_t m_recordedBegin = 0;
    mutable std::size_t m_recordedEnd = 0;

    // Makes this node the parent of a child it is about to hold.
    void takeIn(Node& child);
};

} // namespace tarnwick::ui

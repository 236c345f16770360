#pragma once

// Nodes whose content depends on layout or time: geometry readers, preference layers and
// observers, timelines and scroll views; and the empty node.
#include "platform/clock/Date.h"
#include "ui/GeometryProxy.h"
#include "ui/Preference.h"
#include "ui/View.h"
#include "ui/Views.h"
#include "ui/engine/Node.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tarnwick::ui {

class Resolver;

class EmptyNode : public Node
{
public:
    explicit EmptyNode(const ResolveContext& context) : Node(context) { isEmptyView = true; }
    // Each kind's update takes what its constructor takes after the context and answers whether
    // what sizes the node stayed the same.
    bool update() { return true; }

protected:
    QSizeF measure(const ProposedSize&) override { return {0, 0}; }
    std::uint8_t computeIndependence() override { return ofBoth; }
};

// Holds the body of a component that has state, so the body can be built again alone.
class ContentNode : public Node
{
public:
    explicit ContentNode(const ResolveContext& context) : Node(context) {}
    // Sized by its content alone.
    bool update() { return true; }

protected:
    QSizeF measure(const ProposedSize& proposal) override
    {
        return children.empty() ? QSizeF(0, 0) : children.front()->sizeThatFits(proposal);
    }
    std::uint8_t computeIndependence() override { return contentIndependence(); }
};

// The value a subtree collected for a preference key; null when nothing in it set one. Anchors
// are where their views are presented, seen from the collector: the scroll offsets and offset
// effects between it and them (`shift` so far) move them.
std::shared_ptr<const void> collectPreference(Node* node, const detail::PreferenceOps& ops, QPointF shift = {});

// Writes a preference for its content, observes what its content collected, or both.
class PreferenceNode : public Node
{
public:
    explicit PreferenceNode(const ResolveContext& context) : Node(context) {}
    // Sized by its content alone.
    bool update() { return true; }
    PreferenceNode* asPreference() override { return this; }

    const detail::PreferenceOps* writes = nullptr;
    std::function<std::shared_ptr<const void>(const Anchor&)> value;
    const detail::PreferenceOps* observes = nullptr;
    std::function<void(const void*)> onChange;

protected:
    QSizeF measure(const ProposedSize& proposal) override;
};

class GeometryReaderNode : public Node
{
public:
    GeometryReaderNode(const ResolveContext& context, Resolver& resolver,
                       std::function<View(const GeometryProxy&)> content)
        : Node(context), m_resolver(resolver), m_content(std::move(content))
    {
        buildsInLayout = true;
    }
    // Its content is built again at its next placement.
    bool update(Resolver&, std::function<View(const GeometryProxy&)> content);

protected:
    QSizeF measure(const ProposedSize& proposal) override;
    void layoutChildren(const QRectF& rect, const LayoutContext& context) override;

private:
    Resolver& m_resolver;
    std::function<View(const GeometryProxy&)> m_content;
};

// Its first child is the content; after placing it, builds the layer from the content's collected
// value and lays it over (or under) the content, proposed the content's size.
class PreferenceLayerNode : public Node
{
public:
    PreferenceLayerNode(const ResolveContext& context, Resolver& resolver, const detail::PreferenceOps& ops,
                        std::function<View(const void*, const GeometryProxy&)> content, bool behind)
        : Node(context), m_resolver(resolver), m_ops(&ops), m_content(std::move(content)), m_behind(behind)
    {
        buildsInLayout = true;
    }
    // The layer is built again at its next placement.
    bool update(Resolver&, const detail::PreferenceOps& ops, std::function<View(const void*, const GeometryProxy&)> content,
                bool behind);

    

protected:
    QSizeF measure(const ProposedSize& proposal) override;
    std::optional<double> computeBaseline(const QSizeF& size, bool last) override;
    void layoutChildren(const QRectF& rect, const LayoutContext& context) override;

private:
    Node* primary() const;

    Resolver& m_resolver;
    const detail::PreferenceOps* m_ops;
    std::function<View(const void*, const GeometryProxy&)> m_content;
    bool m_behind;
    Node* m_primary = nullptr;
    std::shared_ptr<const void> m_value; // the value the layer was built from
    QRectF m_layerRect;
};

class TimelineNode : public Node
{
public:
    TimelineNode(const ResolveContext& context, Resolver& resolver, TimelineSchedule schedule,
                 std::function<View(platform::Date)> content);
    // Builds its content again for the current date.
    bool update(Resolver&, TimelineSchedule schedule, std::function<View(platform::Date)> content);

    TimelineNode* asTimeline() override { return this; }
    const TimelineSchedule& schedule() const { return m_schedule; }
    // When content built at `last` is next due: a minimum interval later, and not before it would
    // look different at its present size.
    double dueAfter(double last) const;
    // Builds the content anew for the current date; false when its size changed and the whole
    // tree must be laid out again.
    bool refresh();
    // Whether the content was built since the last call (the next rebuild is due a full interval
    // after that).
    bool takeFreshContent() { return std::exchange(m_fresh, false); }
    // Presents the content alone, where this node was last presented (nothing around it moves).
    void presentContent(Presenter& presenter);
    // Where the content's items lie in the display list it was last recorded into; none when the
    // content was not recorded since forgetRecording().
    struct Recorded
    {
        std::size_t begin = 0;
        std::size_t end = 0;
    };
    const std::optional<Recorded>& recorded() const { return m_recorded; }
    void forgetRecording() { m_recorded.reset(); }
    // Records the content alone (what record() puts between the recorded range's ends).
    void recordContent(DisplayList& list) const { recordChildren(list); }

protected:
    QSizeF measure(const ProposedSize& proposal) override;
    void record(DisplayList& list) const override;

private:
    void build();

    Resolver& m_resolver;
    TimelineSchedule m_schedule;
    std::function<View(platform::Date)> m_content;
    mutable std::optional<Recorded> m_recorded;
    // The schedule's answer for the last build and size: asked on every frame, it changes only with them.
    struct Due
    {
        double last;
        QSizeF size;
        double at;
    };
    mutable std::optional<Due> m_due;
    bool m_fresh = false;
};

class ScrollNode : public Node
{
public:
    ScrollNode(const ResolveContext& context, ScrollOptions options, Binding<double> offset)
        : Node(context), m_options(options), m_offset(std::move(offset))
    {
    }
    bool update(ScrollOptions options, Binding<double> offset);

    ScrollNode* asScroll() override { return this; }
    void present(Presenter& presenter, const QPointF& parentTarget, const QPointF& parentPresented) override;
    bool hitTest(const QPointF& point, std::vector<Node*>& path) override;
    // Moves the content by the amount along the scroll axis; false when it cannot move.
    bool scrollBy(double amount);
    double maximumOffset() const;
    // The length of the viewport along the scroll axis.
    double viewportLength() const;
    // The part of the viewport along the axis that nothing laid over it covers.
    double uncoveredLength() const;
    bool isVertical() const { return m_options.vertical; }
    // The viewport as shown, less the reveal insets (what is laid over it).
    std::optional<QRectF> contentClip() const override;
    // Its content is presented moved back by the offset.
    QPointF contentShift() const override;
    // The indicator's knob where it is drawn; absent when no indicator shows.
    std::optional<QRectF> knob() const;
    // Moves the offset as dragging the knob by `distance` points from `startOffset` does.
    bool dragKnob(double startOffset, double distance);
    double offset() const { return std::clamp(m_offset.get(), 0.0, maximumOffset()); }
    // Brought to the start of the viewport at the next layout.
    std::optional<IdKey> pendingTarget;
    // Scrolls the least that shows the node inside the content whole, clear of the viewport's
    // reveal insets (its start when it is longer than what is left); false when it shows already.
    bool reveal(Node* target);

protected:
    QSizeF measure(const ProposedSize& proposal) override;
    // Proposed definite lengths, it takes them whatever its content.
    bool sizedByChildren() const override { return m_proposedOpen; }
    void layoutChildren(const QRectF& rect, const LayoutContext& context) override;
    void record(DisplayList& list) const override;

private:
    ProposedSize contentProposal(const ProposedSize& proposal) const;
    // The content's region shown at the offset, in the content's unscrolled coordinates.
    QRectF visibleContent(double offset) const;
    // The reveal insets at the viewport's start and end along the axis.
    double coveredStart() const;
    double coveredEnd() const;
    void scrollToTarget(const QPointF& contentOrigin, const Animation* animation);

    ScrollOptions m_options;
    Binding<double> m_offset;
    QSizeF m_contentSize;
    double m_shownOffset = 0;
    bool m_proposedOpen = false; // ever proposed an unspecified length
};

} // namespace tarnwick::ui

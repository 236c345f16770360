#include "ui/engine/DynamicNodes.h"

#include "ui/engine/Presenter.h"
#include "ui/engine/Resolver.h"
#include "ui/paint/DisplayList.h"

#include <algorithm>
#include <cmath>

namespace tarnwick::ui {
namespace {

constexpr double defaultReaderLength = 10;
constexpr std::uint64_t contentSlot = 0x636f6e74656e74ull;
constexpr std::uint64_t layerSlot = 0x6c61796572ull;

void placeChildIn(Node& child, const QRectF& rect, const LayoutContext& context)
{
    const QSizeF size = child.sizeThatFits(ProposedSize::of(rect.size()));
    child.place(QRectF(rect.x() + (rect.width() - size.width()) / 2, rect.y() + (rect.height() - size.height()) / 2,
                       size.width(), size.height()),
                context);
}

// Places the content, and then every node from it down to the target that layout left unplaced
// (outside the viewport), so the target's frame is where layout puts it.
void placeThrough(Node& content, const QRectF& rect, Node& target, const Animation* animation = nullptr)
{
    const LayoutContext everything{std::nullopt, animation};
    content.place(rect, everything);
    std::vector<Node*> path;
    for (Node* n = &target; n && n != &content; n = n->parent)
        path.push_back(n);
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        if ((*it)->needsPlacement())
            (*it)->place((*it)->frame, everything);
}

// Content built now: it animates with its holder only when the holder came from this build.
ResolveContext slotContext(const Node& node, std::uint64_t slot, const Resolver& resolver)
{
    return {node.environment, mixIdentity(node.identity, slot),
            node.generation == resolver.generation ? node.animation.value() : std::nullopt, resolver.generation};
}

// Builds the only child of a node again in place of the one it has.
void rebuildChild(Node& node, Resolver& resolver, const View& view, const ResolveContext& context)
{
    NodeList content = std::exchange(node.children, NodeList());
    resolver.reconcile(node, content, [&](NodeList& out) { out.push_back(resolver.resolveOne(view, context)); });
    node.adopt(std::move(content));
}

// Whether a writer writes for kept content: the view it wraps, through wrappers of its own frame,
// is faded out. Then `.opacity(0).anchorPreference(…)` writes what `.anchorPreference(…).opacity(0)`
// does: nothing.
bool writesForKeptContent(const Node& writer)
{
    for (const Node* n = &writer; n->children.size() == 1 && n->children.front()->frame == writer.frame;) {
        n = n->children.front().get();
        if (n->keepsContent())
            return true;
    }
    return false;
}

} // namespace

std::shared_ptr<const void> collectPreference(Node* node, const detail::PreferenceOps& ops, QPointF shift)
{
    // Kept content (a pane kept at opacity 0) shows nothing, so nothing it writes is shown for it.
    // Measuring content (`hidden`) is current: what it writes counts.
    if (!node->hasPreferences || node->keepsContent())
        return nullptr;
    if (auto* p = node->asPreference(); p && p->writes == &ops && p->value)
        return writesForKeptContent(*p) ? nullptr : p->value(Anchor{node->frame.translated(shift)});
    shift += node->contentShift();
    std::shared_ptr<const void> value;
    for (auto& child : node->children) {
        auto next = collectPreference(child.get(), ops, shift);
        if (!next)
            continue;
        value = value ? ops.reduce(value, next) : next;
    }
    return value;
}

QSizeF PreferenceNode::measure(const ProposedSize& proposal)
{
    return children.empty() ? QSizeF(0, 0) : children.front()->sizeThatFits(proposal);
}

QSizeF GeometryReaderNode::measure(const ProposedSize& proposal)
{
    return proposal.replacingUnspecified(QSizeF(defaultReaderLength, defaultReaderLength));
}

bool GeometryReaderNode::update(Resolver&, std::function<View(const GeometryProxy&)> content)
{
    m_content = std::move(content);
    buildsInLayout = true;
    return true;
}

void GeometryReaderNode::layoutChildren(const QRectF& rect, const LayoutContext& context)
{
    rebuildChild(*this, m_resolver, m_content(GeometryProxy{rect.size(), rect}),
                 slotContext(*this, contentSlot, m_resolver));
    Node& child = *children.front();
    // Content starts at the reader's top-leading corner.
    child.place(QRectF(rect.topLeft(), child.sizeThatFits(ProposedSize::of(rect.size()))), context);
}

bool PreferenceLayerNode::update(Resolver&, const detail::PreferenceOps& ops,
                                 std::function<View(const void*, const GeometryProxy&)> content, bool behind)
{
    m_ops = &ops;
    m_content = std::move(content);
    m_behind = behind;
    m_primary = nullptr;
    m_value.reset();
    buildsInLayout = true;
    return true;
}

Node* PreferenceLayerNode::primary() const
{
    return m_primary ? m_primary : (children.empty() ? nullptr : children.front().get());
}

QSizeF PreferenceLayerNode::measure(const ProposedSize& proposal)
{
    Node* content = primary();
    return content ? content->sizeThatFits(proposal) : QSizeF(0, 0);
}

std::optional<double> PreferenceLayerNode::computeBaseline(const QSizeF& size, bool last)
{
    Node* content = primary();
    return content ? content->baseline(size, last) : std::nullopt;
}

void PreferenceLayerNode::layoutChildren(const QRectF& rect, const LayoutContext& context)
{
    Node* content = primary();
    if (!content)
        return;
    m_primary = content;
    content->place(rect, context);
    auto value = collectPreference(content, *m_ops);
    if (!value)
        value = m_ops->makeDefault();
    // The same value in the same place keeps the layer built from it.
    if (children.size() == 2 && m_value && m_ops->equal(m_value.get(), value.get()) && rect == m_layerRect) {
        placeChildIn(*children[m_behind ? 0 : 1], rect, context);
        return;
    }
    m_value = value;
    m_layerRect = rect;
    NodeList layers;
    for (auto& child : children)
        if (child.get() != content)
            layers.push_back(std::move(child));
    std::erase_if(children, [](const auto& child) { return !child; });
    const View layer = m_content(value.get(), GeometryProxy{rect.size(), rect});
    ResolveContext layerContext = slotContext(*this, layerSlot, m_resolver);
    if (!layerContext.animation && context.animation)
        layerContext.animation = *context.animation;
    m_resolver.reconcile(*this, layers, [&](NodeList& out) { out.push_back(m_resolver.resolveOne(layer, layerContext)); });
    Node* added = layers.front().get();
    adopt(std::move(layers));
    if (m_behind)
        std::rotate(children.begin(), children.end() - 1, children.end());
    placeChildIn(*added, rect, context);
}

TimelineNode::TimelineNode(const ResolveContext& context, Resolver& resolver, TimelineSchedule schedule,
                           std::function<View(platform::Date)> content)
    : Node(context), m_resolver(resolver), m_schedule(schedule), m_content(std::move(content))
{
    build();
}

bool TimelineNode::update(Resolver&, TimelineSchedule schedule, std::function<View(platform::Date)> content)
{
    m_schedule = schedule;
    m_content = std::move(content);
    m_due.reset();
    build();
    return true;
}

double TimelineNode::dueAfter(double last) const
{
    const double earliest = last + m_schedule.minimumInterval;
    if (!m_schedule.nextChange)
        return earliest;
    if (!m_due || m_due->last != last || m_due->size != frame.size())
        m_due = Due{last, frame.size(), m_schedule.nextChange(last, frame.size())};
    return std::max(earliest, m_due->at);
}

void TimelineNode::build()
{
    addChild(m_resolver.resolveOne(m_content(m_resolver.date()), slotContext(*this, contentSlot, m_resolver)));
    m_fresh = true;
}

QSizeF TimelineNode::measure(const ProposedSize& proposal)
{
    return children.front()->sizeThatFits(proposal);
}

bool TimelineNode::refresh()
{
    rebuildChild(*this, m_resolver, m_content(m_resolver.date()), slotContext(*this, contentSlot, m_resolver));
    m_fresh = true;
    const QSizeF size = children.front()->sizeThatFits(ProposedSize::of(frame.size()));
    if (std::abs(size.width() - frame.width()) > 1e-9 || std::abs(size.height() - frame.height()) > 1e-9) {
        invalidateLayout();
        return false;
    }
    // Between frames nothing around it is being laid out: no scroll view's viewport applies.
    children.front()->place(frame, LayoutContext{});
    return true;
}

bool ScrollNode::update(ScrollOptions options, Binding<double> offset)
{
    const bool same =
        options.vertical == m_options.vertical && options.offersViewportLength == m_options.offersViewportLength;
    m_options = std::move(options);
    m_offset = std::move(offset);
    return same;
}

ProposedSize ScrollNode::contentProposal(const ProposedSize& proposal) const
{
    if (m_options.offersViewportLength)
        return proposal;
    return m_options.vertical ? ProposedSize{proposal.width, std::nullopt} : ProposedSize{std::nullopt, proposal.height};
}

void TimelineNode::presentContent(Presenter& presenter)
{
    presentChildren(presenter, frame.topLeft(), presented.topLeft());
}

void TimelineNode::record(DisplayList& list) const
{
    const std::size_t begin = list.base + list.items.size();
    recordChildren(list);
    m_recorded = Recorded{begin, list.base + list.items.size()};
}

QSizeF ScrollNode::measure(const ProposedSize& proposal)
{
    if (!proposal.width || !proposal.height)
        m_proposedOpen = true;
    if (children.empty())
        return proposal.replacingUnspecified(QSizeF(0, 0));
    const QSizeF content = children.front()->sizeThatFits(contentProposal(proposal));
    return proposal.replacingUnspecified(content);
}

void ScrollNode::layoutChildren(const QRectF& rect, const LayoutContext& context)
{
    if (children.empty())
        return;
    m_contentSize = children.front()->sizeThatFits(contentProposal(ProposedSize::of(rect.size())));
    // Content narrower (or shorter) than the view across the scroll axis is centred.
    const double x = m_options.vertical ? rect.x() + (rect.width() - m_contentSize.width()) / 2 : rect.x();
    const double y = m_options.vertical ? rect.y() : rect.y() + (rect.height() - m_contentSize.height()) / 2;
    if (pendingTarget)
        scrollToTarget(QPointF(x, y), context.animation);
    const LayoutContext inside{visibleContent(std::clamp(m_offset.get(), 0.0, maximumOffset())), context.animation};
    children.front()->place(QRectF(QPointF(x, y), m_contentSize), inside);
}

void ScrollNode::scrollToTarget(const QPointF& contentOrigin, const Animation* animation)
{
    const IdKey key = *pendingTarget;
    pendingTarget.reset();
    // The target is found where layout puts it: its parents are placed in full first.
    Node* content = children.front().get();
    content->place(QRectF(contentOrigin, m_contentSize), LayoutContext{std::nullopt, animation});
    std::function<Node*(Node*)> find = [&](Node* node) -> Node* {
        if (node->explicitKey && *node->explicitKey == key)
            return node;
        for (auto& child : node->children)
            if (Node* found = find(child.get()))
                return found;
        return nullptr;
    };
    if (Node* target = find(content)) {
        placeThrough(*content, content->frame, *target, animation);
        const double start =
            m_options.vertical ? target->frame.top() - contentOrigin.y() : target->frame.left() - contentOrigin.x();
        m_offset.set(std::clamp(start - coveredStart(), 0.0, maximumOffset()));
    }
}

bool ScrollNode::reveal(Node* target)
{
    if (children.empty())
        return false;
    // Content out of view may not be placed: place the target and what holds it.
    Node* content = children.front().get();
    const QPointF origin = content->frame.topLeft();
    placeThrough(*content, content->frame, *target);
    const QRectF shown = target->frame;
    const double start = m_options.vertical ? shown.top() - origin.y() : shown.left() - origin.x();
    const double end = m_options.vertical ? shown.bottom() - origin.y() : shown.right() - origin.x();
    // What shows is the viewport less what covers its ends.
    const double current = offset();
    const double before = coveredStart();
    const double length = viewportLength() - before - coveredEnd();
    double next = current;
    if (start < current + before)
        next = start - before;
    else if (end > current + before + length)
        next = std::min(start, end - length) - before;
    next = std::clamp(next, 0.0, maximumOffset());
    if (next == current || !std::isfinite(next))
        return false;
    m_offset.set(next);
    return true;
}

double ScrollNode::viewportLength() const
{
    return m_options.vertical ? frame.height() : frame.width();
}

double ScrollNode::uncoveredLength() const
{
    return std::max(viewportLength() - coveredStart() - coveredEnd(), 0.0);
}

std::optional<QRectF> ScrollNode::contentClip() const
{
    if (m_options.vertical)
        return presented.adjusted(0, coveredStart(), 0, -coveredEnd());
    return presented.adjusted(coveredStart(), 0, -coveredEnd(), 0);
}

double ScrollNode::coveredStart() const
{
    return std::max(m_options.vertical ? m_options.revealInsets.top : m_options.revealInsets.leading, 0.0);
}

double ScrollNode::coveredEnd() const
{
    return std::max(m_options.vertical ? m_options.revealInsets.bottom : m_options.revealInsets.trailing, 0.0);
}

std::optional<QRectF> ScrollNode::knob() const
{
    const double viewport = m_options.vertical ? presented.height() : presented.width();
    const double content = m_options.vertical ? m_contentSize.height() : m_contentSize.width();
    const bool indicators = environment.get<ScrollIndicatorsKey>().value_or(m_options.showsIndicators);
    if (!indicators || content <= viewport || viewport <= 0)
        return std::nullopt;
    constexpr double thickness = 5, inset = 2, minimumLength = 20;
    const double length = std::max(viewport * viewport / content, std::min(minimumLength, viewport));
    const double position = (viewport - length) * (m_shownOffset / std::max(content - viewport, 1.0));
    return m_options.vertical
               ? QRectF(presented.right() - thickness - inset, presented.top() + position, thickness, length)
               : QRectF(presented.left() + position, presented.bottom() - thickness - inset, length, thickness);
}

bool ScrollNode::dragKnob(double startOffset, double distance)
{
    const auto k = knob();
    if (!k)
        return false;
    const double viewport = viewportLength();
    const double track = viewport - (m_options.vertical ? k->height() : k->width());
    if (track <= 0)
        return false;
    const double next = std::clamp(startOffset + distance * maximumOffset() / track, 0.0, maximumOffset());
    if (next == offset())
        return false;
    m_offset.set(next);
    return true;
}

QRectF ScrollNode::visibleContent(double offset) const
{
    return frame.translated(m_options.vertical ? QPointF(0, offset) : QPointF(offset, 0));
}

double ScrollNode::maximumOffset() const
{
    const double extra =
        m_options.vertical ? m_contentSize.height() - frame.height() : m_contentSize.width() - frame.width();
    return std::max(extra, 0.0);
}

bool ScrollNode::scrollBy(double amount)
{
    const double current = std::clamp(m_offset.get(), 0.0, maximumOffset());
    const double next = std::clamp(current + amount, 0.0, maximumOffset());
    if (next == current || !std::isfinite(next))
        return false;
    m_offset.set(next);
    return true;
}

QPointF ScrollNode::contentShift() const
{
    return m_options.vertical ? QPointF(0, -offset()) : QPointF(-offset(), 0);
}

void ScrollNode::present(Presenter& presenter, const QPointF& parentTarget, const QPointF& parentPresented)
{
    presentSelf(presenter, parentTarget, parentPresented);
    m_shownOffset = std::clamp(m_offset.get(), 0.0, maximumOffset());
    const QPointF shift = m_options.vertical ? QPointF(0, -m_shownOffset) : QPointF(-m_shownOffset, 0);
    const auto outer = presenter.exchangeViewport(visibleContent(m_shownOffset));
    presentChildren(presenter, frame.topLeft(), presented.topLeft() + shift);
    presenter.exchangeViewport(outer);
}

void ScrollNode::record(DisplayList& list) const
{
    const auto begin = list.beginClip(Shape::rectangle(), presented, false);
    recordChildren(list);
    if (const auto k = knob()) {
        const bool dark = environment.get<ColorSchemeKey>() == design::ColorScheme::dark;
        list.addFill(Shape::capsule(), *k, dark ? design::Color::white(0.3) : design::Color::black(0.3));
    }
    list.endGroup(begin);
}

bool ScrollNode::hitTest(const QPointF& point, std::vector<Node*>& path)
{
    if (!presented.contains(point))
        return false;
    if (!hitTestChildren(point, path))
        path.push_back(this);
    return true;
}

} // namespace tarnwick::ui

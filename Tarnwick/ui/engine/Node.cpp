#include "ui/engine/Node.h"

#include "ui/engine/Presenter.h"
#include "ui/paint/DisplayList.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace tarnwick::ui {
namespace {

thread_local std::uint64_t measures = 0;
thread_local std::uint64_t made = 0;

const Transition& fade()
{
    static const Transition transition = Transition::opacity();
    return transition;
}

// Content this far outside a scroll view's viewport is still laid out and drawn, so shadows,
// offsets and scale effects near the edges show whole.
constexpr double viewportMargin = 48;

} // namespace

NodeAnimation::NodeAnimation(const std::optional<Animation>& animation)
{
    if (animation)
        m_animation = std::make_shared<const Animation>(*animation);
}

std::optional<Animation> NodeAnimation::value() const
{
    return m_animation ? std::optional<Animation>(*m_animation) : std::nullopt;
}

Node::Node(const ResolveContext& context)
    : identity(context.identity), generation(context.generation), madeIn(context.generation),
      environment(context.environment),
      animation(context.animation)
{
    ++made;
}

bool LayoutContext::shows(const QRectF& frame) const
{
    const auto& v = viewport;
    if (!v)
        return true;
    // Edges that touch count as inside, so empty frames on the border are kept.
    return frame.right() >= v->left() - viewportMargin && frame.left() <= v->right() + viewportMargin &&
           frame.bottom() >= v->top() - viewportMargin && frame.top() <= v->bottom() + viewportMargin;
}

Node::~Node() = default;

void Node::addChild(std::unique_ptr<Node> child)
{
    takeIn(*child);
    children.push_back(std::move(child));
}

void Node::takeIn(Node& child)
{
    child.parent = this;
    if (child.hasPreferences)
        for (Node* n = this; n && !n->hasPreferences; n = n->parent)
            n->hasPreferences = true;
    if (child.buildsInLayout)
        for (Node* n = this; n && !n->buildsInLayout; n = n->parent)
            n->buildsInLayout = true;
}

void Node::inheritTraits(const Node& content)
{
    if (zIndex == 0) {
        zIndex = content.zIndex;
        zIndexSource = &content;
    }
    if (layoutPriority == 0)
        layoutPriority = content.layoutPriority;
    if (!transition)
        transition = content.transition;
}

void Node::adopt(NodeList nodes)
{
    if (children.empty()) {
        children = std::move(nodes);
        for (auto& child : children)
            takeIn(*child);
        return;
    }
    children.reserve(children.size() + nodes.size());
    for (auto& node : nodes)
        addChild(std::move(node));
}

double Node::CacheEntry::pack(const std::optional<double>& length)
{
    // A NaN payload that arithmetic does not produce.
    static constexpr std::uint64_t absent = 0x7ff8'0000'7a6e'0001ull;
    return length ? *length : std::bit_cast<double>(absent);
}

bool Node::CacheEntry::answers(double proposedWidth, double proposedHeight, std::uint8_t ignored) const
{
    // Bitwise, so the NaN of an absent length matches itself.
    return ((ignored & ofWidth) ||
            std::bit_cast<std::uint64_t>(width) == std::bit_cast<std::uint64_t>(proposedWidth)) &&
           ((ignored & ofHeight) ||
            std::bit_cast<std::uint64_t>(height) == std::bit_cast<std::uint64_t>(proposedHeight));
}

QSizeF Node::sizeThatFits(const ProposedSize& proposal)
{
    const double width = CacheEntry::pack(proposal.width);
    const double height = CacheEntry::pack(proposal.height);
    const std::uint8_t ignored = (m_independence & unknownIndependence) ? 0 : m_independence;
    for (int i = 0; i < m_cacheCount; ++i)
        if (m_cache[i].answers(width, height, ignored))
            return m_cache[i].size;
    ++measures;
    QSizeF size = measure(proposal);
    // Infinity is a valid answer to an infinite proposal; NaN and negative lengths are not.
    if (!(size.width() >= 0))
        size.setWidth(0);
    if (!(size.height() >= 0))
        size.setHeight(0);
    m_cache[m_cacheNext] = {width, height, size};
    m_cacheNext = std::int8_t((m_cacheNext + 1) % int(m_cache.size()));
    m_cacheCount = std::int8_t(std::min(m_cacheCount + 1, int(m_cache.size())));
    // Its children were just measured, so theirs are known and at hand.
    if (m_independence & unknownIndependence)
        m_independence = computeIndependence();
    return size;
}

std::uint64_t Node::measureCount()
{
    return measures;
}

std::uint64_t Node::madeCount()
{
    return made;
}

std::uint8_t Node::independence()
{
    if (m_independence & unknownIndependence)
        m_independence = computeIndependence();
    return m_independence;
}

std::uint8_t Node::contentIndependence()
{
    return children.empty() ? std::uint8_t(ofBoth) : children.front()->independence();
}

std::uint8_t Node::childrenIndependence()
{
    std::uint8_t shared = ofBoth;
    for (auto& child : children) {
        shared &= child->independence();
        if (!shared)
            break;
    }
    return shared;
}

void Node::invalidateLayout()
{
    for (Node* n = this; n; n = n->parent) {
        if (n != this && n->answersAlone()) {
            n->needPlacement();
            return;
        }
        n->forgetLayout();
    }
}

void Node::forgetLayout()
{
    // New answers fill the cache from its first entry: the entries looked at are all new.
    m_cacheCount = 0;
    m_cacheNext = 0;
    m_needsPlace = true;
    m_independence = unknownIndependence;
    m_baselineRead = false;
}

void Node::needPlacement()
{
    for (Node* n = this; n; n = n->parent)
        n->m_needsPlace = true;
}

void Node::renew(const ResolveContext& context)
{
    generation = context.generation;
    environment = context.environment;
    animation = NodeAnimation(context.animation);
    reconciled.priority = layoutPriority;
    layoutPriority = 0;
    zIndex = 0;
    zIndexSource = nullptr;
    transition.reset();
    explicitKey.reset();
    accessibility.reset();
    rebuildContent = nullptr;
    hasPreferences = false;
    buildsInLayout = false;
}

void Node::place(const QRectF& rect, const LayoutContext& context)
{
    leftUnplaced = false;
    if (!m_needsPlace && rect == frame)
        return;
    frame = rect;
    // Preferences and layout-time content are read from placed frames, so they are always placed.
    if (!children.empty() && !hasPreferences && !buildsInLayout && !context.shows(rect)) {
        m_needsPlace = true;
        return;
    }
    m_needsPlace = false;
    layoutChildren(rect, context);
}

void Node::layoutChildren(const QRectF& rect, const LayoutContext& context)
{
    for (auto& child : children)
        child->place(QRectF(rect.topLeft(), child->sizeThatFits(ProposedSize::of(rect.size()))), context);
}

std::optional<double> Node::baseline(const QSizeF& size, bool last)
{
    m_baselineRead = true;
    return computeBaseline(size, last);
}

std::optional<double> Node::computeBaseline(const QSizeF& size, bool last)
{
    if (children.size() == 1)
        return children.front()->baseline(size, last);
    return std::nullopt;
}

void Node::present(Presenter& presenter, const QPointF& parentTarget, const QPointF& parentPresented)
{
    presentSelf(presenter, parentTarget, parentPresented);
    presentChildren(presenter, frame.topLeft(), presented.topLeft());
}

void Node::presentFrom(Presenter& presenter, const QPointF& parentTarget, const QPointF& parentPresented)
{
    const bool originMoved = parentTarget != m_lastParentTarget || parentPresented != m_lastParentPresented;
    if (presenter.passesOverStill() && !m_movedAtLastPresent && !originMoved)
        return;
    const auto before = presenter.movingSamples();
    m_childSamples = 0;
    present(presenter, parentTarget, parentPresented);
    const auto samples = presenter.movingSamples() - before;
    const bool ownMoved = samples != m_childSamples;
    // What it draws itself may differ from its last recording: it moved, its last present showed
    // a movement this one may have ended, or its parent moved it.
    if (ownMoved || m_ownMovedAtLastPresent || originMoved)
        presenter.noteChanged(*this);
    m_movedAtLastPresent = samples != 0;
    m_ownMovedAtLastPresent = ownMoved;
    m_lastParentTarget = parentTarget;
    m_lastParentPresented = parentPresented;
}

void Node::presentSelf(Presenter& presenter, const QPointF& parentTarget, const QPointF& parentPresented)
{
    const QPointF relative = frame.topLeft() - parentTarget;
    const auto g = presenter.animate(*this, Channel::geometry,
                                     AnimValue{relative.x(), relative.y(), frame.width(), frame.height()}, 4);
    presented = QRectF(parentPresented + QPointF(g[0], g[1]), QSizeF(g[2], g[3]));
    transitionGone = presenter.insertion(*this);
    transitionInserting = true;
}

void Node::presentChildren(Presenter& presenter, const QPointF& target, const QPointF& presentedOrigin)
{
    // Content arriving current shows nothing that left it while it was kept.
    if (presenter.arriving())
        departing.clear();
    const LayoutContext context{presenter.viewport()};
    const auto before = presenter.movingSamples();
    for (auto& child : children) {
        const bool wasCulled = std::exchange(child->culled, child->leftUnplaced || !context.shows(child->frame));
        // What this node records changes when a child comes into view or leaves it.
        if (wasCulled != child->culled)
            presenter.noteChanged(*this);
        if (child->culled)
            continue;
        if (wasCulled)
            child->m_movedAtLastPresent = child->m_ownMovedAtLastPresent = true;
        // Scrolled into view since it was laid out: place what it left unplaced.
        if (child->m_needsPlace) {
            const QRectF rect = child->frame;
            child->place(rect, context);
            child->m_movedAtLastPresent = child->m_ownMovedAtLastPresent = true;
        }
        child->presentFrom(presenter, target, presentedOrigin);
    }
    m_childSamples += presenter.movingSamples() - before;
    std::erase_if(departing, [&](Departing& d) {
        const auto gone = presenter.removal(d.key);
        if (!gone)
            return true;
        d.node->transitionGone = *gone;
        d.node->transitionInserting = false;
        return false;
    });
}

bool Node::hasLayeredChildren() const
{
    return std::any_of(children.begin(), children.end(), [](const auto& child) { return child->zIndex != 0; });
}

std::vector<Node*> Node::drawingOrder() const
{
    std::vector<Node*> order;
    order.reserve(children.size());
    bool layered = false;
    for (const auto& child : children) {
        order.push_back(child.get());
        layered = layered || child->zIndex != 0;
    }
    if (layered)
        std::stable_sort(order.begin(), order.end(), [](Node* a, Node* b) { return a->zIndex < b->zIndex; });
    return order;
}

void Node::recordAll(DisplayList& list) const
{
    m_recording = list.recording;
    m_recordedBegin = list.base + list.items.size();
    recordWithTransition(list);
    m_recordedEnd = list.base + list.items.size();
}

void Node::recordWithTransition(DisplayList& list) const
{
    const bool grouped = transitionGone > 0;
    std::size_t group = 0;
    if (grouped) {
        const Transition& t = transition ? *transition : fade();
        const auto effects = t.effects(std::min(transitionGone, 1.0), transitionInserting, presented.size());
        GroupOp op;
        op.opacity = std::clamp(effects.opacity, 0.0, 1.0);
        const QPointF anchor = effects.scaleAnchor.in(presented);
        op.transform.translate(effects.offset.x() + anchor.x(), effects.offset.y() + anchor.y());
        op.transform.scale(effects.scale, effects.scale);
        op.transform.translate(-anchor.x(), -anchor.y());
        group = list.beginGroup(std::move(op));
    }
    record(list);
    if (grouped)
        list.endGroup(group);
}

void Node::record(DisplayList& list) const
{
    recordChildren(list);
}

void Node::recordChildren(DisplayList& list) const
{
    for (const auto& d : departing)
        d.node->recordAll(list);
    // Most children are in tree order: a long list is not copied to be drawn.
    if (!hasLayeredChildren()) {
        for (const auto& child : children)
            if (!child->culled)
                child->recordAll(list);
        return;
    }
    for (Node* child : drawingOrder())
        if (!child->culled)
            child->recordAll(list);
}

bool Node::containsContent(const QPointF&) const
{
    return false;
}

bool Node::hitTestChildren(const QPointF& point, std::vector<Node*>& path)
{
    if (!hasLayeredChildren()) {
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (!(*it)->culled && (*it)->hitTest(point, path)) {
                path.push_back(this);
                return true;
            }
        return false;
    }
    const auto order = drawingOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (!(*it)->culled && (*it)->hitTest(point, path)) {
            path.push_back(this);
            return true;
        }
    return false;
}

bool Node::hitTest(const QPointF& point, std::vector<Node*>& path)
{
    if (hitTestChildren(point, path))
        return true;
    if (containsContent(point)) {
        path.push_back(this);
        return true;
    }
    return false;
}

double Presenter::insertion(const Node& node)
{
    const auto k = key(node.identity, Channel::transition);
    if (arriving()) {
        m_store.drop(k);
        return 0;
    }
    // Made by this build, under a node that was there before it.
    if (m_built && !m_instant && node.animation && node.madeIn == m_generation && node.parent &&
        node.parent->madeIn != m_generation &&
        !(node.transition && node.transition->isIdentity()))
        m_store.start(k, AnimValue{1, 0, 0, 0}, AnimValue{0, 0, 0, 0}, *node.animation, m_now, m_generation);
    const auto v = m_store.running(k, m_now);
    return v ? (*v)[0] : 0;
}

std::optional<double> Presenter::removal(Identity key) const
{
    const auto v = m_store.running(key, m_now);
    if (!v)
        return std::nullopt;
    return (*v)[0];
}

} // namespace tarnwick::ui

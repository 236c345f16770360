#include "ui/engine/DynamicNodes.h"

#include "ui/DisplayList.h"
#include "ui/engine/Presenter.h"
#include "ui/engine/Resolver.h"

#include <algorithm>
#include <cmath>

namespace tarnwick::ui {
namespace {

constexpr double defaultReaderLength = 10;
constexpr std::uint64_t contentSlot = 0x636f6e74656e74ull;
constexpr std::uint64_t layerSlot = 0x6c61796572ull;

void placeChildIn(Node& child, const QRectF& rect)
{
    const QSizeF size = child.sizeThatFits(ProposedSize::of(rect.size()));
    child.place(QRectF(rect.x() + (rect.width() - size.width()) / 2, rect.y() + (rect.height() - size.height()) / 2,
                       size.width(), size.height()));
}

ResolveContext slotContext(const Node& node, std::uint64_t slot)
{
    return {node.environment, mixIdentity(node.identity, slot), node.animation};
}

} // namespace

std::shared_ptr<const void> collectPreference(Node* node, const detail::PreferenceOps& ops)
{
    if (!node->hasPreferences)
        return nullptr;
    if (auto* p = dynamic_cast<PreferenceNode*>(node); p && p->writes == &ops && p->value)
        return p->value(Anchor{node->frame});
    std::shared_ptr<const void> value;
    for (auto& child : node->children) {
        auto next = collectPreference(child.get(), ops);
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

void GeometryReaderNode::layoutChildren(const QRectF& rect)
{
    children.clear();
    const View content = m_content(GeometryProxy{rect.size(), rect});
    addChild(m_resolver.resolveOne(content, slotContext(*this, contentSlot)));
    Node& child = *children.front();
    // Content starts at the reader's top-leading corner.
    child.place(QRectF(rect.topLeft(), child.sizeThatFits(ProposedSize::of(rect.size()))));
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

std::optional<double> PreferenceLayerNode::baseline(const QSizeF& size, bool last)
{
    Node* content = primary();
    return content ? content->baseline(size, last) : std::nullopt;
}

void PreferenceLayerNode::layoutChildren(const QRectF& rect)
{
    Node* content = primary();
    if (!content)
        return;
    m_primary = content;
    std::erase_if(children, [content](const auto& child) { return child.get() != content; });
    content->place(rect);
    auto value = collectPreference(content, m_ops);
    if (!value)
        value = m_ops.makeDefault();
    const View layer = m_content(value.get(), GeometryProxy{rect.size(), rect});
    ResolveContext layerContext = slotContext(*this, layerSlot);
    if (!layerContext.animation)
        layerContext.animation = m_resolver.buildAnimation;
    auto node = m_resolver.resolveOne(layer, layerContext);
    Node* added = node.get();
    addChild(std::move(node));
    if (m_behind)
        std::rotate(children.begin(), children.end() - 1, children.end());
    placeChildIn(*added, rect);
}

TimelineNode::TimelineNode(const ResolveContext& context, Resolver& resolver, TimelineSchedule schedule,
                           std::function<View(platform::Date)> content)
    : Node(context), m_resolver(resolver), m_schedule(schedule), m_content(std::move(content))
{
    build();
}

void TimelineNode::build()
{
    children.clear();
    addChild(m_resolver.resolveOne(m_content(m_resolver.date()), slotContext(*this, contentSlot)));
}

QSizeF TimelineNode::measure(const ProposedSize& proposal)
{
    return children.front()->sizeThatFits(proposal);
}

bool TimelineNode::refresh()
{
    build();
    const QSizeF size = children.front()->sizeThatFits(ProposedSize::of(frame.size()));
    if (std::abs(size.width() - frame.width()) > 1e-9 || std::abs(size.height() - frame.height()) > 1e-9) {
        invalidateLayout();
        return false;
    }
    children.front()->place(frame);
    return true;
}

QSizeF ScrollNode::measure(const ProposedSize& proposal)
{
    if (children.empty())
        return proposal.replacingUnspecified(QSizeF(0, 0));
    const ProposedSize inner =
        m_options.vertical ? ProposedSize{proposal.width, std::nullopt} : ProposedSize{std::nullopt, proposal.height};
    const QSizeF content = children.front()->sizeThatFits(inner);
    return proposal.replacingUnspecified(content);
}

void ScrollNode::layoutChildren(const QRectF& rect)
{
    if (children.empty())
        return;
    const ProposedSize inner =
        m_options.vertical ? ProposedSize{rect.width(), std::nullopt} : ProposedSize{std::nullopt, rect.height()};
    m_contentSize = children.front()->sizeThatFits(inner);
    // Content narrower (or shorter) than the view across the scroll axis is centred.
    const double x = m_options.vertical ? rect.x() + (rect.width() - m_contentSize.width()) / 2 : rect.x();
    const double y = m_options.vertical ? rect.y() : rect.y() + (rect.height() - m_contentSize.height()) / 2;
    children.front()->place(QRectF(QPointF(x, y), m_contentSize));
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

void ScrollNode::present(Presenter& presenter, const QPointF& parentTarget, const QPointF& parentPresented)
{
    presentSelf(presenter, parentTarget, parentPresented);
    m_shownOffset = std::clamp(m_offset.get(), 0.0, maximumOffset());
    const QPointF shift = m_options.vertical ? QPointF(0, -m_shownOffset) : QPointF(-m_shownOffset, 0);
    presentChildren(presenter, frame.topLeft(), presented.topLeft() + shift);
}

void ScrollNode::record(DisplayList& list) const
{
    const auto begin = list.beginClip(Shape::rectangle(), presented, false);
    recordChildren(list);
    const double viewport = m_options.vertical ? presented.height() : presented.width();
    const double content = m_options.vertical ? m_contentSize.height() : m_contentSize.width();
    const bool indicators = environment.get<ScrollIndicatorsKey>().value_or(m_options.showsIndicators);
    if (indicators && content > viewport && viewport > 0) {
        constexpr double thickness = 5, inset = 2, minimumLength = 20;
        const double length = std::max(viewport * viewport / content, std::min(minimumLength, viewport));
        const double position = (viewport - length) * (m_shownOffset / std::max(content - viewport, 1.0));
        const bool dark = environment.get<ColorSchemeKey>() == design::ColorScheme::dark;
        const QRectF knob =
            m_options.vertical
                ? QRectF(presented.right() - thickness - inset, presented.top() + position, thickness, length)
                : QRectF(presented.left() + position, presented.bottom() - thickness - inset, length, thickness);
        list.addFill(Shape::capsule(), knob, dark ? design::Color::white(0.3) : design::Color::black(0.3));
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

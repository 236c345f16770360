// The modifiers of View: each wraps the view in a spec.
#include "ui/ButtonStyle.h"
#include "ui/View.h"
#include "ui/Views.h"
#include "ui/engine/ModifierLayouts.h"
#include "ui/engine/Resolver.h"
#include "ui/engine/Specs.h"

#include <cmath>

namespace tarnwick::ui {
namespace {

View wrapLayout(const View& content, SharedLayout layout)
{
    return View(std::make_shared<WrapperLayoutSpec>(std::move(layout), content));
}

View effect(const View& content, EffectNode::Effects effects)
{
    return View(std::make_shared<EffectSpec>(content, std::move(effects)));
}

View interaction(const View& content, InteractionNode::Handlers handlers)
{
    return View(std::make_shared<InteractionSpec>(content, std::move(handlers)));
}

View attribute(const View& content, std::function<void(Node&)> apply)
{
    return View(std::make_shared<AttributeSpec>(content, std::move(apply)));
}

constexpr std::uint64_t animationSlot = 0x616e696d6174696full;
constexpr std::uint64_t changeSlot = 0x6368616e6765ull;

double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

} // namespace

View View::padding(double length) const
{
    return padding(EdgeInsets::uniform(length));
}

View View::padding(Edges edges, double length) const
{
    return padding(EdgeInsets::on(edges, length));
}

View View::padding(const EdgeInsets& insets) const
{
    return wrapLayout(*this, std::make_shared<PaddingLayout>(insets));
}

View View::frame(const Frame& frame) const
{
    return wrapLayout(*this, std::make_shared<FixedFrameLayout>(frame));
}

View View::frame(const FlexibleFrame& frame) const
{
    return wrapLayout(*this, std::make_shared<FlexibleFrameLayout>(frame));
}

View View::fixedSize(bool horizontal, bool vertical) const
{
    return wrapLayout(*this, std::make_shared<FixedSizeLayout>(horizontal, vertical));
}

View View::layoutPriority(double priority) const
{
    return attribute(*this, [priority](Node& node) { node.layoutPriority = finiteOr(priority, 0); });
}

View View::aspectRatio(std::optional<double> ratio, ContentMode mode) const
{
    return wrapLayout(*this, std::make_shared<AspectRatioLayout>(ratio, mode));
}

View View::offset(double x, double y) const
{
    EffectNode::Effects e;
    e.offset = QPointF(finiteOr(x, 0), finiteOr(y, 0));
    return effect(*this, e);
}

View View::background(const View& view, Alignment alignment) const
{
    return View(std::make_shared<LayersSpec>(*this, view, alignment, true));
}

View View::background(const Paint& paint, const Shape& shape) const
{
    return background(shape.fill(paint));
}

View View::overlay(const View& view, Alignment alignment) const
{
    return View(std::make_shared<LayersSpec>(*this, view, alignment, false));
}

View View::zIndex(double value) const
{
    return attribute(*this, [value](Node& node) { node.zIndex = finiteOr(value, 0); });
}

View View::opacity(double value) const
{
    EffectNode::Effects e;
    e.opacity = value;
    return effect(*this, e);
}

View View::scaleEffect(double scale, UnitPoint anchor) const
{
    EffectNode::Effects e;
    e.scale = finiteOr(scale, 1);
    e.scaleAnchor = anchor;
    return effect(*this, e);
}

View View::rotationEffect(double radians, UnitPoint anchor) const
{
    EffectNode::Effects e;
    e.rotation = finiteOr(radians, 0);
    e.rotationAnchor = anchor;
    return effect(*this, e);
}

View View::clipShape(const Shape& shape, bool antialiased) const
{
    EffectNode::Effects e;
    e.clip = shape;
    e.clipAntialiased = antialiased;
    return effect(*this, e);
}

View View::clipped(bool antialiased) const
{
    return clipShape(Shape::rectangle(), antialiased);
}

View View::shadow(const design::Color& color, double radius, double x, double y) const
{
    EffectNode::Effects e;
    e.shadow = ShadowStyle{color, std::max(finiteOr(radius, 0), 0.0), finiteOr(x, 0), finiteOr(y, 0)};
    return effect(*this, e);
}

View View::compositingGroup() const
{
    EffectNode::Effects e;
    e.compositing = true;
    return effect(*this, e);
}

View View::hidden() const
{
    EffectNode::Effects e;
    e.hidden = true;
    return effect(*this, e);
}

View View::accessibility(AccessibilityInfo info) const
{
    auto shared = std::make_shared<const AccessibilityInfo>(std::move(info));
    return attribute(*this, [shared](Node& node) {
        if (!node.accessibility) {
            node.accessibility = shared;
            return;
        }
        auto merged = std::make_shared<AccessibilityInfo>(*node.accessibility);
        merged->mergeOuter(*shared);
        node.accessibility = std::move(merged);
    });
}

View View::accessibilityLabel(std::string label) const
{
    return accessibility({.label = std::move(label)});
}

View View::accessibilityValue(std::string value) const
{
    return accessibility({.value = std::move(value)});
}

View View::accessibilityHint(std::string hint) const
{
    return accessibility({.hint = std::move(hint)});
}

View View::accessibilityTraits(AccessibilityTraits traits) const
{
    return accessibility({.traits = traits});
}

View View::accessibilityElement(AccessibilityChildren children) const
{
    return accessibility({.children = children});
}

View View::accessibilityHidden(bool hidden) const
{
    return accessibility({.hidden = hidden});
}

View View::accessibilityAnnouncement(std::string text) const
{
    // The same views with or without text, so what this view holds keeps its identity.
    const bool silent = text.empty();
    return background(color(Paint::clear())
                          .accessibilityElement()
                          .accessibilityLabel(std::move(text))
                          .accessibilityTraits(AccessibilityTraits::announcement)
                          .accessibilityHidden(silent));
}

View View::accessibilityAnnouncement(Announcer announcer) const
{
    return background(color(Paint::clear())
                          .accessibilityElement()
                          .accessibility({.traits = AccessibilityTraits::announcement, .announcer = std::move(announcer)}));
}

View View::transformingEnvironment(std::function<void(Environment&)> transform) const
{
    return View(std::make_shared<ContextSpec>(
        *this, [transform = std::move(transform)](Resolver&, ResolveContext& c) { transform(c.environment); }));
}

View View::colorScheme(design::ColorScheme scheme) const
{
    return environment<ColorSchemeKey>(scheme);
}

View View::disabled(bool disabled) const
{
    if (!disabled)
        return *this;
    return environment<IsEnabledKey>(false);
}

View View::font(const design::FontDescription& font) const
{
    return environment<FontKey>(font);
}

View View::foreground(const Paint& paint) const
{
    return environment<ForegroundKey>(paint);
}

View View::lineLimit(std::optional<int> lines) const
{
    return environment<LineLimitKey>(lines);
}

View View::kerning(double points) const
{
    return environment<KerningKey>(finiteOr(points, 0));
}

View View::textCase(std::optional<TextCase> textCase) const
{
    return environment<TextCaseKey>(textCase);
}

View View::monospacedDigit(bool enabled) const
{
    return environment<MonospacedDigitKey>(enabled);
}

View View::contentTransition(ContentTransition transition) const
{
    return environment<ContentTransitionKey>(transition);
}

View View::underline(bool enabled) const
{
    return environment<UnderlineKey>(enabled);
}

View View::multilineTextAlignment(TextAlignment alignment) const
{
    return environment<MultilineTextAlignmentKey>(alignment);
}

View View::lineSpacing(double points) const
{
    return environment<LineSpacingKey>(finiteOr(points, 0));
}

View View::buttonStyle(std::shared_ptr<const ButtonStyle> style) const
{
    return environment<ButtonStyleKey>(std::move(style));
}

View View::scrollIndicators(bool visible) const
{
    return environment<ScrollIndicatorsKey>(visible);
}

View View::id(IdKey key) const
{
    return View(std::make_shared<AttributeSpec>(
        *this, [](Node&) {}, key));
}

View View::animationForValue(std::optional<Animation> animation, KeptValue value) const
{
    return View(std::make_shared<ContextSpec>(
        *this, [animation = std::move(animation), value = std::move(value)](Resolver& resolver, ResolveContext& c) {
            // Each such modifier keeps its own last value, so nested ones do not mix theirs up.
            c.identity = mixIdentity(c.identity, animationSlot);
            c.animation = resolver.valueChanged(c.identity, value) ? animation : c.animation;
        }));
}

View View::valueObserver(KeptValue value, std::function<void(const void*)> action) const
{
    return View(std::make_shared<ContextSpec>(
        *this, [value = std::move(value), action = std::move(action)](Resolver& resolver, ResolveContext& c) {
            c.identity = mixIdentity(c.identity, changeSlot);
            if (resolver.valueChanged(c.identity, value))
                resolver.changeActions.push_back([value, action] { action(value.value.get()); });
        }));
}

View View::transition(const Transition& transition) const
{
    auto shared = std::make_shared<const Transition>(transition);
    return attribute(*this, [shared](Node& node) { node.transition = shared; });
}

View View::onTapGesture(std::function<void()> action, int count) const
{
    InteractionNode::Handlers h;
    h.onTap = std::move(action);
    h.tapCount = std::max(count, 1);
    return interaction(*this, std::move(h));
}

View View::onHover(std::function<void(bool)> action) const
{
    InteractionNode::Handlers h;
    h.onHover = std::move(action);
    return interaction(*this, std::move(h));
}

View View::onScrollWheel(std::function<bool(const QPointF& delta)> action) const
{
    InteractionNode::Handlers h;
    h.onScrollWheel = std::move(action);
    return interaction(*this, std::move(h));
}

View View::onHoverLocation(std::function<void(std::optional<QPointF>)> action) const
{
    InteractionNode::Handlers h;
    h.onHoverLocation = std::move(action);
    return interaction(*this, std::move(h));
}

View View::gesture(const DragGesture& drag) const
{
    InteractionNode::Handlers h;
    h.drag = drag;
    return interaction(*this, std::move(h));
}

View View::contentShape(const Shape& shape) const
{
    InteractionNode::Handlers h;
    h.contentShape = shape;
    return interaction(*this, std::move(h));
}

View View::allowsHitTesting(bool enabled) const
{
    // A wrapper either way: turning hit testing off and on keeps the content's identity and state.
    InteractionNode::Handlers h;
    h.hitTesting = enabled;
    return interaction(*this, std::move(h));
}

View View::help(std::string text) const
{
    InteractionNode::Handlers h;
    h.help = std::move(text);
    return interaction(*this, std::move(h));
}

View View::cursor(Qt::CursorShape shape) const
{
    InteractionNode::Handlers h;
    h.cursor = shape;
    return interaction(*this, std::move(h));
}

View View::keyboardShortcut(KeyboardShortcut shortcut, std::function<void()> action) const
{
    InteractionNode::Handlers h;
    h.shortcut = shortcut;
    h.shortcutAction = std::move(action);
    return interaction(*this, std::move(h));
}

View View::focusable(FocusOptions options) const
{
    InteractionNode::Handlers h;
    h.focusable = true;
    h.tabStop = options.tabStop;
    h.focused = std::move(options.focused);
    h.onKeyPress = std::move(options.onKeyPress);
    return interaction(*this, std::move(h));
}

View View::focusScope(FocusScopeOptions options) const
{
    InteractionNode::Handlers h;
    h.focusScope = std::move(options);
    return interaction(*this, std::move(h));
}

View View::onAppear(std::function<void()> action) const
{
    InteractionNode::Handlers h;
    h.onAppear = std::move(action);
    return interaction(*this, std::move(h));
}

View View::onDisappear(std::function<void()> action) const
{
    InteractionNode::Handlers h;
    h.onDisappear = std::move(action);
    return interaction(*this, std::move(h));
}

View View::preferenceWriter(const detail::PreferenceOps& ops,
                            std::function<std::shared_ptr<const void>(const Anchor&)> value) const
{
    return View(std::make_shared<PreferenceSpec>(*this, &ops, std::move(value), nullptr, nullptr));
}

View View::preferenceObserver(const detail::PreferenceOps& ops, std::function<void(const void*)> action) const
{
    return View(std::make_shared<PreferenceSpec>(*this, nullptr, nullptr, &ops, std::move(action)));
}

View View::preferenceLayer(const detail::PreferenceOps& ops,
                           std::function<View(const void*, const GeometryProxy&)> content, bool behind) const
{
    return View(std::make_shared<PreferenceLayerSpec>(*this, ops, std::move(content), behind));
}

int detail::nextPreferenceKeyId()
{
    static std::atomic<int> next{0};
    return next++;
}

} // namespace tarnwick::ui

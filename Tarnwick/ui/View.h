#pragma once

// A view: a cheap, immutable value describing part of a screen. Views are built by functions
// (Views.h) and refined by chained modifiers, each returning a new view that wraps the old one;
// modifiers apply in the order they are written (padding then background: the background covers
// the padding). A Scene turns a view into laid-out, drawn and interactive content.
#include "design/Color.h"
#include "design/ColorScheme.h"
#include "design/FontDescription.h"
#include "ui/Accessibility.h"
#include "ui/Alignment.h"
#include "ui/Anchor.h"
#include "ui/Animation.h"
#include "ui/Binding.h"
#include "ui/DragValue.h"
#include "ui/EdgeInsets.h"
#include "ui/Environment.h"
#include "ui/EnvironmentValues.h"
#include "ui/Focus.h"
#include "ui/GeometryProxy.h"
#include "ui/Identity.h"
#include "ui/KeptValue.h"
#include "ui/KeyboardShortcut.h"
#include "ui/Paint.h"
#include "ui/Preference.h"
#include "ui/Shape.h"
#include "ui/Transition.h"
#include "ui/UnitPoint.h"

#include <QPointF>
#include <Qt>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace tarnwick::ui {

class ButtonStyle;
class ViewSpec;

enum class ContentMode
{
    fit,
    fill,
};

class View
{
public:
    // A fixed frame: a given dimension is exact, an absent one is the content's.
    struct Frame
    {
        std::optional<double> width;
        std::optional<double> height;
        Alignment alignment;

        bool operator==(const Frame&) const = default;
    };

    // A flexible frame: the content's size clamped between the bounds; a maximum of infinity
    // takes all of what is offered, an ideal size answers an unspecified proposal.
    struct FlexibleFrame
    {
        std::optional<double> minWidth;
        std::optional<double> idealWidth;
        std::optional<double> maxWidth;
        std::optional<double> minHeight;
        std::optional<double> idealHeight;
        std::optional<double> maxHeight;
        Alignment alignment;

        bool operator==(const FlexibleFrame&) const = default;
    };

    struct DragGesture
    {
        double minimumDistance = 10; // points the pointer moves before the drag begins
        std::function<void(const DragValue&)> onChanged;
        std::function<void(const DragValue&)> onEnded;
    };

    // The empty view: takes no space and draws nothing; in a stack it gets no spacing either.
    View() = default;
    explicit View(std::shared_ptr<const ViewSpec> spec) : m_spec(std::move(spec)) {}
    // The shape filled with the foreground.
    View(const Shape& shape);

    bool isEmpty() const { return m_spec == nullptr; }
    // The same value: copies of one view compare equal; separately built views do not.
    bool operator==(const View& other) const { return m_spec == other.m_spec; }
    const std::shared_ptr<const ViewSpec>& spec() const { return m_spec; }

    // Layout
    View padding(double length) const;
    View padding(Edges edges, double length) const;
    View padding(const EdgeInsets& insets) const;
    View frame(const Frame& frame) const;
    View frame(const FlexibleFrame& frame) const;
    // The content at its ideal size along the chosen axes, whatever is offered.
    View fixedSize(bool horizontal = true, bool vertical = true) const;
    // Stacks offer space to higher priorities first.
    View layoutPriority(double priority) const;
    // The content proposed a size of the ratio (width / height; absent: the content's ideal ratio)
    // that fits in or fills what is offered.
    View aspectRatio(std::optional<double> ratio, ContentMode mode) const;
    View offset(double x, double y) const;

    // Layers: a secondary view proposed this view's size, aligned to it; behind or in front.
    View background(const View& view, Alignment alignment = {}) const;
    View background(const Paint& paint, const Shape& shape = Shape::rectangle()) const;
    View overlay(const View& view, Alignment alignment = {}) const;
    // Draw order among siblings: higher in front; equal values keep tree order.
    View zIndex(double value) const;

    // Drawing effects; none changes layout.
    View opacity(double value) const;
    View scaleEffect(double scale, UnitPoint anchor = {}) const;
    View rotationEffect(double radians, UnitPoint anchor = {}) const;
    View clipShape(const Shape& shape, bool antialiased = true) const;
    View clipped(bool antialiased = false) const;
    View shadow(const design::Color& color, double radius, double x = 0, double y = 0) const;
    // Effects above this view (opacity) apply to the flattened result, not to each part.
    View compositingGroup() const;
    // Laid out, never drawn nor hit.
    View hidden() const;

    // Environment for this view's subtree.
    template <class Key> View environment(typename Key::Value value) const
    {
        auto shared = std::make_shared<const typename Key::Value>(std::move(value));
        return transformingEnvironment([shared](Environment& env) { env.set<Key>(*shared); });
    }
    template <class Key> View transformEnvironment(std::function<void(typename Key::Value&)> transform) const
    {
        return transformingEnvironment([transform = std::move(transform)](Environment& env) {
            auto value = env.get<Key>();
            transform(value);
            env.set<Key>(std::move(value));
        });
    }
    View colorScheme(design::ColorScheme scheme) const;
    View disabled(bool disabled = true) const;
    View font(const design::FontDescription& font) const;
    View foreground(const Paint& paint) const;
    View lineLimit(std::optional<int> lines) const;
    View kerning(double points) const;
    View textCase(std::optional<TextCase> textCase) const;
    View monospacedDigit(bool enabled = true) const;
    View contentTransition(ContentTransition transition) const;
    View underline(bool enabled = true) const;
    View multilineTextAlignment(TextAlignment alignment) const;
    View lineSpacing(double points) const;
    View buttonStyle(std::shared_ptr<const ButtonStyle> style) const;
    View scrollIndicators(bool visible) const;

    // Identity and motion
    View id(IdKey key) const;
    // Changes inside this view animate with the animation whenever the value differs from the
    // previous build's (absent animation: those changes do not animate).
    template <class T> View animation(std::optional<Animation> animation, const T& value) const
    {
        return animationForValue(std::move(animation), KeptValue::of(value));
    }
    // Runs the action after the update in which the value first differs from the one this view had
    // in the build before (not when the view appears); the action gets the new value.
    template <class T, std::invocable<const T&> F> View onChange(const T& value, F action) const
    {
        return valueObserver(KeptValue::of(value),
                             [action = std::move(action)](const void* v) { action(*static_cast<const T*>(v)); });
    }
    View transition(const Transition& transition) const;

    // Interaction
    View onTapGesture(std::function<void()> action, int count = 1) const;
    View onHover(std::function<void(bool)> action) const;
    // The pointer's location in this view's coordinates (points from its top-left corner) each time
    // it moves over the view, and absent once when it leaves.
    View onHoverLocation(std::function<void(std::optional<QPointF>)> action) const;
    View gesture(const DragGesture& drag) const;
    // Wheel and touchpad scrolling over the view, in points (positive x: the content would move
    // towards the trailing edge, as a drag that way). The action returns whether it took the
    // scroll; one it leaves goes on to the scroll views around the view.
    View onScrollWheel(std::function<bool(const QPointF& delta)> action) const;
    // The area that takes pointer input, in place of the drawn content.
    View contentShape(const Shape& shape) const;
    View allowsHitTesting(bool enabled) const;
    // A tooltip shown while the pointer rests on the view.
    View help(std::string text) const;
    // The pointer's shape while it is over this view (the innermost view that sets one wins);
    // the host shows the arrow elsewhere.
    View cursor(Qt::CursorShape shape) const;
    // Runs the action when the key is pressed while this view is shown and enabled; the first such
    // view in tree order takes the key.
    View keyboardShortcut(KeyboardShortcut shortcut, std::function<void()> action) const;
    // Lets keyboard focus rest on this view (Tab reaches it; the environment's FocusRing shows
    // it); the views inside it are not reached on their own. Buttons and text inputs are focusable
    // already.
    View focusable(FocusOptions options = {}) const;
    // A region that keeps focus while shown (an open menu): it takes focus when it appears, Tab and
    // the Up and Down arrows move focus among its views, Escape runs onExit; when it goes, focus
    // returns to where it was before.
    View focusScope(FocusScopeOptions options) const;
    View onAppear(std::function<void()> action) const;
    View onDisappear(std::function<void()> action) const;

    // Accessibility: what assistive technology reads of this view. A label, value, trait or element
    // makes the view an element of its own; texts are read as static text and buttons as buttons
    // whose label joins their texts, unless told otherwise.
    View accessibilityLabel(std::string label) const;
    View accessibilityValue(std::string value) const;
    View accessibilityHint(std::string hint) const;
    // Adds to the traits the view has.
    View accessibilityTraits(AccessibilityTraits traits) const;
    // The view is one element; its children stay elements inside it, are read as part of it, or not at all.
    View accessibilityElement(AccessibilityChildren children = AccessibilityChildren::ignore) const;
    // Neither the view nor anything in it is read.
    View accessibilityHidden(bool hidden = true) const;
    // A result screen readers speak once, wherever focus is, when `text` is set or changes (a key
    // saved, a file written). It draws nothing and lies behind this view; empty: nothing to say.
    View accessibilityAnnouncement(std::string text) const;
    // The same for what the announcer says: its results change what is read, not what is built.
    View accessibilityAnnouncement(Announcer announcer) const;

    // Preferences
    template <class Key> View preference(typename Key::Value value) const
    {
        auto shared = std::make_shared<const typename Key::Value>(std::move(value));
        return preferenceWriter(detail::preferenceOps<Key>(),
                                [shared](const Anchor&) -> std::shared_ptr<const void> { return shared; });
    }
    template <class Key> View anchorPreference(std::function<typename Key::Value(const Anchor&)> transform) const
    {
        return preferenceWriter(detail::preferenceOps<Key>(),
                                [transform = std::move(transform)](const Anchor& a) -> std::shared_ptr<const void> {
                                    return std::make_shared<const typename Key::Value>(transform(a));
                                });
    }
    // Called after layout whenever the value collected from this view's content changes.
    template <class Key> View onPreferenceChange(std::function<void(const typename Key::Value&)> action) const
    {
        return preferenceObserver(detail::preferenceOps<Key>(), [action = std::move(action)](const void* v) {
            action(*static_cast<const typename Key::Value*>(v));
        });
    }
    // A layer built from the value collected from this view's content, laid over (or under) it.
    template <class Key>
    View overlayPreferenceValue(std::function<View(const typename Key::Value&, const GeometryProxy&)> content,
                                bool behind = false) const
    {
        return preferenceLayer(
            detail::preferenceOps<Key>(),
            [content = std::move(content)](const void* v, const GeometryProxy& proxy) {
                return content(*static_cast<const typename Key::Value*>(v), proxy);
            },
            behind);
    }

    // modifier(view, args…): lets free-function modifiers chain like members.
    template <class F, class... Args> View apply(F&& modifier, Args&&... args) const
    {
        return std::invoke(std::forward<F>(modifier), *this, std::forward<Args>(args)...);
    }

private:
    View accessibility(AccessibilityInfo info) const;
    View transformingEnvironment(std::function<void(Environment&)> transform) const;
    View animationForValue(std::optional<Animation> animation, KeptValue value) const;
    View valueObserver(KeptValue value, std::function<void(const void*)> action) const;
    View preferenceWriter(const detail::PreferenceOps& ops,
                          std::function<std::shared_ptr<const void>(const Anchor&)> value) const;
    View preferenceObserver(const detail::PreferenceOps& ops, std::function<void(const void*)> action) const;
    View preferenceLayer(const detail::PreferenceOps& ops,
                         std::function<View(const void*, const GeometryProxy&)> content, bool behind) const;

    std::shared_ptr<const ViewSpec> m_spec;
};

} // namespace tarnwick::ui

#pragma once

// A wrapper that takes pointer input for its content: hover, tap, button press, drag; also its
// content shape, hit-testing switch, tooltip and appear/disappear actions. The scene dispatches to it.
#include "ui/Binding.h"
#include "ui/Focus.h"
#include "ui/Shape.h"
#include "ui/View.h"
#include "ui/engine/Node.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tarnwick::ui {

class InteractionNode : public Node
{
public:
    struct Handlers
    {
        std::function<void(bool)> onHover;
        std::function<void(std::optional<QPointF>)> onHoverLocation;
        std::function<void()> onTap;
        int tapCount = 1;
        std::function<void()> buttonAction;
        std::optional<Binding<bool>> buttonPressed;
        std::optional<View::DragGesture> drag;
        std::function<bool(const QPointF&)> onScrollWheel;
        std::optional<Shape> contentShape;
        bool hitTesting = true;
        std::optional<std::string> help;
        std::optional<Qt::CursorShape> cursor;
        std::optional<KeyboardShortcut> shortcut;
        std::function<void()> shortcutAction;
        std::function<void()> onAppear;
        std::function<void()> onDisappear;
        // Keyboard focus: whether focus rests here (buttons, View::focusable), a binding that
        // follows it, whether Tab stops here, keys taken while this view or one inside it holds focus, and a scope (an
        // open menu) that arrow keys move focus within and Escape leaves.
        bool focusable = false;
        bool tabStop = true;
        std::optional<Binding<bool>> focused;
        std::function<bool(const KeyPress&)> onKeyPress;
        std::optional<FocusScopeOptions> focusScope;
    };

    // The handlers are the view's own, shared rather than copied: a tree of many rows rebuilt holds
    // one set per view value.
    InteractionNode(const ResolveContext& context, std::shared_ptr<const Handlers> handlers)
        : Node(context), m_handlers(std::move(handlers))
    {
    }
    // Sized by its content alone.
    bool update(std::shared_ptr<const Handlers> handlers)
    {
        m_handlers = std::move(handlers);
        return true;
    }

    const Handlers& handlers() const { return *m_handlers; }
    // Set by the scene while this view holds focus that the keyboard gave it.
    bool showsFocusRing = false;
    bool isEnabled() const;
    bool takesPress() const { return handlers().onTap || handlers().buttonAction || handlers().drag; }
    InteractionNode* asInteraction() override { return this; }
    bool hitTest(const QPointF& point, std::vector<Node*>& path) override;
    // Whether the point lies on the content (its content shape when it has one).
    bool covers(const QPointF& point);

protected:
    QSizeF measure(const ProposedSize& proposal) override;
    std::uint8_t computeIndependence() override { return contentIndependence(); }
    bool containsContent(const QPointF& point) const override;
    void record(DisplayList& list) const override;

private:
    std::shared_ptr<const Handlers> m_handlers;
};

} // namespace tarnwick::ui

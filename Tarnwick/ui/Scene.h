#pragma once

// The live form of a view: builds it into nodes with its state, lays it out, presents its
// animations at the clock's time, records the display list and dispatches pointer input.
// Owned by a HostView or an offscreen render; main thread only.
#include "platform/clock/Clock.h"
#include "ui/Accessibility.h"
#include "ui/Environment.h"
#include "ui/Identity.h"
#include "ui/ProposedSize.h"
#include "ui/TextInput.h"
#include "ui/View.h"
#include "ui/paint/DisplayList.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::ui {

class BuildOwner;
class FramePipeline;
class InputRouter;

class Scene
{
public:
    struct Options
    {
        // Animation time and timeline dates; the system clock when absent.
        const platform::Clock* clock = nullptr;
        // Every change lands at once (offscreen renders, previews, tests that need no motion).
        bool instantAnimations = false;
        // The host lays real widgets over text inputs (textInputs()), so they draw nothing.
        bool hostsWidgets = false;
    };

    Scene();
    explicit Scene(Options options);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    void setContent(View content);
    // Something the content reads outside view state (an observed model) changed: build again,
    // animating the changes when called inside withAnimation.
    void invalidate();
    const Environment& environment() const { return m_environment; }
    void setEnvironment(Environment environment);
    // The root is proposed this size and centred in it (a host's size).
    void setContainerSize(QSizeF size);
    // The root is proposed this and placed at the origin at the size it answers (ideal size by default).
    void setProposal(ProposedSize proposal);

    // Builds (when the content or its state changed) and lays out; runs appear and preference
    // actions afterwards, which may ask for another update.
    void update();
    // The same, every change landing without animation (content that changed while nobody saw it).
    void updateAtOnce();
    bool needsUpdate() const;
    // Called whenever the scene needs an update or a redraw; hosts schedule one turn later.
    std::function<void()> onChange;

    // The root's size after the last layout.
    QSizeF size() const;
    // What the built root answers for a proposal.
    QSizeF sizeThatFits(const ProposedSize& proposal);

    // The display list at the current animation time.
    const DisplayList& displayList();
    // Lets the recorded display list go (a hidden host keeps no drawing); the next displayList()
    // records it again.
    void releaseDrawing();
    // Whether views faded out before they were ever drawn (built ahead of their first showing) had
    // their content built since the last call.
    bool takeBuiltAhead();
    // What those views would draw were they shown, each at part opacity: drawing it once warms
    // what their first frame will need.
    DisplayList keptDisplayList();
    // Lets go of the text layouts no view of the tree holds (a resting window's); texts that come
    // back are laid out again.
    void releaseTextLayouts();

    // Animation: whether anything moves, when the next frame is due, and moving to the clock's time.
    bool isAnimating() const;
    std::optional<double> nextFrameDelay() const;
    // Whether an animation began since the last frame, so that nothing of its movement shows yet.
    bool animationBegan() const;
    void advance();
    // After advance(): where the display list changed (root coordinates) when the scene knows it,
    // which it does when only timelines ticked; none when the whole list must be compared.
    std::optional<std::vector<QRectF>> takeFrameDamage();
    // The ranges of the display list rewritten in place since the last call (each with as many
    // items as before); none when it was recorded whole meanwhile.
    std::optional<std::vector<std::pair<std::size_t, std::size_t>>> takeRewrittenItems();

    // Pointer input in root coordinates.
    void pointerMoved(const QPointF& point);
    void pointerPressed(const QPointF& point, int clickCount = 1);
    void pointerReleased(const QPointF& point);
    void pointerExited();
    // A wheel or touchpad scroll at the point: the innermost view under it that takes scroll wheel
    // events gets it first, else the scroll view under the point moves; false when nothing took it.
    bool scroll(const QPointF& point, const QPointF& delta);
    std::optional<std::string> tooltipAt(const QPointF& point);
    // That help text with the frame of the view that carries it.
    struct Help
    {
        std::string text;
        QRectF frame;
    };
    std::optional<Help> helpAt(const QPointF& point);
    // The cursor shape of the innermost view under the pointer that sets one; none when no such
    // view is there or the pointer is outside.
    std::optional<Qt::CursorShape> cursor() const;
    // A key press. The focused view and the views holding it see it first (Space and Return press
    // a focused button, arrows move within an open menu, Escape leaves it); then Tab and Shift+Tab
    // (Qt::Key_Backtab) move focus; then a matching keyboard shortcut runs; else Page Up and Page
    // Down (most of a page), Home and End (to an end) and the arrows along its axis (a line) scroll
    // the scroll view around the focused view, or without focus the one under the pointer, else the
    // largest one shown. False when nothing took it.
    bool keyPressed(int key, Qt::KeyboardModifiers modifiers);

    // Keyboard focus, kept by identity across builds. A focusable view disabled while it holds focus
    // keeps it (a button busy with what it started), and Tab moves on from its place. When its
    // view leaves or hides, focus the keyboard gave goes to the first stop of the nearest enclosing
    // view still shown; other focus is dropped. Tab order is reading order; inside an open menu it stays in the menu.
    // A press on a focusable view focuses it without a ring; a press elsewhere clears focus.
    // Past the last (or first) stop focus wraps when `wrap`, else stays and this answers false (a
    // host hands focus on to the next widget of its window).
    bool moveFocus(bool forward, bool wrap = true);
    // Focus went to another widget: no view holds it.
    void clearFocus();
    // Whether any view can take focus from Tab.
    bool hasFocusStops();
    std::optional<Identity> focusedIdentity() const;
    // The focused view's frame as shown, in root coordinates.
    std::optional<QRectF> focusedFrame() const;
    // Whether the keyboard gave the focus (the focus ring shows).
    bool isFocusVisible() const;
    // The host's widget for a text input took or lost focus (a click in it, the window's activation).
    void textInputFocusChanged(Identity identity, bool focused);
    // Called when what the accessibility elements read changed with nothing to build (an announcer
    // said something); main thread, possibly inside an update.
    std::function<void()> onAccessibilityChange;
    // Called after focus moved to another view or to none.
    std::function<void()> onFocusChange;

    // The text inputs that the last presentation showed (none inside a hidden or scrolled-out view),
    // at their shown frames with the part of each that is visible, in tree order.
    std::vector<TextInputSlot> textInputs() const;

    // The accessibility elements of what the last presentation showed, parents before their children.
    std::vector<AccessibilityElement> accessibilityElements() const;
    // Performs the tap of the element with this identity, as a press on it would; false when it has
    // none, is disabled or is gone.
    bool accessibilityPress(Identity element);

    // The shown frame of the first view (in tree order) given this explicit key with View::id.
    std::optional<QRectF> frameOf(IdKey key) const;
    std::size_t nodeCount() const;

private:
    std::unique_ptr<platform::SystemClock> m_ownClock;
    std::unique_ptr<BuildOwner> m_build;
    std::unique_ptr<FramePipeline> m_frames;
    std::unique_ptr<InputRouter> m_input;
    Environment m_environment;
};

} // namespace tarnwick::ui

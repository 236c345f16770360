#pragma once

// The live form of a view: builds it into nodes with its state, lays it out, presents its
// animations at the clock's time, records the display list and dispatches pointer input.
// Owned by a HostView or an offscreen render; main thread only.
#include "platform/clock/Clock.h"
#include "ui/DisplayList.h"
#include "ui/Environment.h"
#include "ui/Identity.h"
#include "ui/ProposedSize.h"
#include "ui/TextInput.h"
#include "ui/View.h"

#include <QPointF>
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::ui {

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
    bool needsUpdate() const;
    // Called whenever the scene needs an update or a redraw; hosts schedule one turn later.
    std::function<void()> onChange;

    // The root's size after the last layout.
    QSizeF size() const { return m_size; }
    // What the built root answers for a proposal.
    QSizeF sizeThatFits(const ProposedSize& proposal);

    // The display list at the current animation time.
    const DisplayList& displayList();

    // Animation: whether anything moves, when the next frame is due, and moving to the clock's time.
    bool isAnimating() const;
    std::optional<double> nextFrameDelay() const;
    void advance();

    // Pointer input in root coordinates.
    void pointerMoved(const QPointF& point);
    void pointerPressed(const QPointF& point, int clickCount = 1);
    void pointerReleased(const QPointF& point);
    void pointerExited();
    // A wheel or touchpad scroll at the point: the innermost view under it that takes scroll wheel
    // events gets it first, else the scroll view under the point moves; false when nothing took it.
    bool scroll(const QPointF& point, const QPointF& delta);
    std::optional<std::string> tooltipAt(const QPointF& point);
    // A key press: a matching keyboard shortcut runs; else Page Up and Page Down scroll the scroll
    // view under the pointer (or the first one) by most of its height. False when nothing took it.
    bool keyPressed(int key, Qt::KeyboardModifiers modifiers);

    // The text inputs of the current tree, at their shown frames, in tree order.
    std::vector<TextInputSlot> textInputs() const;

    // The shown frame of the first view (in tree order) given this explicit key with View::id.
    std::optional<QRectF> frameOf(IdKey key) const;
    std::size_t nodeCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    Environment m_environment;
    bool m_needsBuild = false;
    bool m_needsLayout = false;
    QSizeF m_size;
};

} // namespace tarnwick::ui

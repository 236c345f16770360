#pragma once

// The quick panel: a frameless, translucent popup that drops from the tray item (or rises above it
// when the tray is at the bottom), slides and fades in, fades out when closed, and closes itself
// on a click anywhere outside the panel (it holds the pointer while open, so a click on the
// desktop or on a panel's empty part counts too), on Escape and when activation leaves the
// program's windows. Its window is shaped to what the content paints, so outside the panel (and
// its open menu) nothing shows, with or without a compositor; the shape follows the content in the
// paint that draws it. Owned by the application delegate.
#include "design/kit/SednikHostingView.h"
#include "platform/clock/Clock.h"
#include "shell/FrameAnimator.h"
#include "shell/WindowGeometry.h"
#include "ui/View.h"

#include <QRegion>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tarnwick::app {

class QuickPanelWindow : public QWidget
{
public:
    // How long after closing itself on lost activation a tray click does not reopen it: the click
    // that took activation away is the same one.
    static constexpr std::chrono::milliseconds reopenGuard{300};
    // A second press this soon after the panel opened, near the tray click it opened for, is the
    // rest of a double click: it leaves the panel open.
    static constexpr std::chrono::milliseconds doubleClickWindow{500};
    static constexpr double doubleClickReach = 32;

    // `content` is the panel, placed against the tray's side of the window. `reduceMotion` is
    // asked whenever the panel closes itself (a click outside, Escape, lost activation).
    QuickPanelWindow(const platform::Clock& clock, std::function<ui::View()> content,
                     std::function<bool()> reduceMotion = {});
    ~QuickPanelWindow() override;

    design::SednikHostingView& host() { return *m_host; }
    FrameAnimator& animator() { return m_animator; }

    // Shown and not closing.
    bool isOpen() const { return m_open; }
    QSize restingSize() const { return m_restFrame.size(); }
    // Whether it closed itself on a click outside or lost activation within the last reopenGuard.
    bool closedItselfJustNow() const;

    // Draws the content once offscreen at its resting size, so the first show finds its text
    // laid out and its glyphs cached.
    void prepare();
    // Places it and shows it; a panel already shown is placed and animated again. `notice`: a line
    // it opens with (PanelOpening).
    void present(const PanelPlacement& placement, bool reduceMotion, std::string notice = {});
    // Fades it out and hides it; nothing when it is not open.
    void dismiss(bool reduceMotion);
    // The height its content asks for, clamped; ignored within half a point of the current one.
    // Kept the edge next to the tray. Shown, a taller one is taken at once (the content has it
    // already), a shorter one once the content is painted at it.
    void resizeContent(double wantedHeight);

protected:
    // Escape closes it, as it closes any popup; a menu open inside it takes the Escape first.
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // A popup is closed by a click outside it.
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The content against the tray's side of the window, overflowing away from the tray when it is
    // taller than the window for a moment (never centred and cut at the tray's side).
    ui::View placedContent() const;
    void closeByItself();
    // Tells screen readers the panel is the active window and puts the focus on its headline.
    void announceOpening(std::string notice);
    // Closes it for a press at `at` (in the window) outside the panel, unless it is the rest of the
    // double click that opened it (`global`: on the screen); whether the press was outside.
    bool closesOnPress(QPoint at, QPointF global);
    void activationMoved(QWindow* focus);
    // Sets the window's input and paint shape to the pixels the content paints at least half
    // opaque (the panel and an open menu, not their shadows), drawn with the content's own render
    // cache, so that what one draws the other reuses. A hidden panel needs none until it is
    // presented. Shown, a shape that takes pixels away is set after the paint that shows the
    // content in it (`painting`: one is under way).
    void updateShape(bool painting = false);
    void applyShapeAfterPaint();
    void scheduleShapeUpdate();
    // Hidden, builds what changed since it was last shown without animation, so the panel opens
    // on it settled.
    void catchUpUnseen();
    // Gives the window the resting frame's height, keeping the edge next to the tray.
    void takeRestingHeight();
    // On the turn after a shorter height came: paints the content, then the window takes it.
    void applyShrink();

    bool reduceMotion() const { return m_reduceMotion && m_reduceMotion(); }

    const platform::Clock& m_clock;
    std::function<bool()> m_reduceMotion;
    std::function<ui::View()> m_content;
    bool m_opensUpward = false;
    design::SednikHostingView* m_host;
    FrameAnimator m_animator;
    bool m_open = false;
    // Where it rests once shown: the last placement with every resize since.
    QRect m_restFrame{0, 0, int(quickPanelWidth), 320};
    // Counts presents, so a fade-out that completes after a newer present leaves the panel shown.
    std::uint64_t m_generation = 0;
    std::uint64_t m_openings = 0;
    std::optional<std::chrono::steady_clock::time_point> m_closedItselfAt;
    std::chrono::steady_clock::time_point m_presentedAt;
    std::optional<QPointF> m_openingClick;
    bool m_shapePending = false;
    QMetaObject::Connection m_activationWatch;
    // A shorter resting height waits for its content's paint.
    bool m_shrinkAwaitsPaint = false;
    // The shape an upward panel takes as its window resizes.
    std::optional<QRegion> m_shapeOnResize;
    // The shape that follows the paint under way.
    std::optional<QRegion> m_shapeAfterPaint;
    bool m_repaintingForShape = false;
};

} // namespace tarnwick::app

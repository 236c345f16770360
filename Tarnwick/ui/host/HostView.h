#pragma once

// A QWidget that hosts a view: sized by its container (the view is proposed the widget's size and
// centred in it) or by the view's ideal size. Rebuilds at most once per event-loop turn when view
// state or observed model values change, animates while something moves and its window is on
// screen and not covered. Hidden, minimised or covered, it follows no change (it rebuilds once when
// seen again, every change landing settled); hidden, it also keeps no drawing: its render caches
// and recorded display list go.
#include "design/ColorScheme.h"
#include "platform/clock/Clock.h"
#include "platform/observe/Published.h"
#include "ui/Scene.h"
#include "ui/TextInput.h"
#include "ui/View.h"
#include "ui/host/HostAccessibility.h"
#include "ui/paint/DisplayListDamage.h"
#include "ui/paint/RenderCache.h"

#include <QPointer>
#include <QRegion>
#include <QWindow>
#include <QTimer>
#include <functional>
#include <QWidget>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tarnwick::ui {

class HostView : public QWidget
{
public:
    enum class Sizing
    {
        container, // the widget's size decides; the view's ideal size does not resize it
        content,   // the size hint is the view's ideal size and follows it
    };

    struct Options
    {
        Sizing sizing = Sizing::container;
        const platform::Clock* clock = nullptr; // the system clock when absent
        bool instantAnimations = false;
    };

    // A bool property of the window (its QWindow) that the desktop layer sets while other windows
    // wholly cover it: its hosts run no frames then.
    static constexpr const char* coveredProperty = "tarnwickCovered";

    explicit HostView(View content, QWidget* parent = nullptr);
    HostView(View content, Options options, QWidget* parent = nullptr);
    ~HostView() override;

    void setContent(View content);
    void setEnvironment(Environment environment);
    // The desktop's appearance, for views that follow it.
    void setColorScheme(design::ColorScheme scheme);
    Scene& scene() { return m_scene; }
    // The scene's elements as accessible interfaces under this widget's.
    HostAccessibility& accessibility() { return m_accessibility; }

    // Rebuilds on the next turn whenever the value is about to change.
    template <class T> void observe(platform::Published<T>& value)
    {
        m_connections.push_back(value.willChange.connect([this](const T&) { m_scene.invalidate(); }));
    }
    void scheduleUpdate();
    // Runs a pending update at once.
    void flush();

    QSize sizeHint() const override;

    // Called after keyboard focus moved to another view or to none (scene().focusedIdentity(),
    // focusedFrame()), so an accessibility layer can announce it.
    std::function<void()> onFocusChanged;
    // What the last paint covered and how many drawing items it replayed.
    struct PaintReport
    {
        QRegion region;
        std::size_t items = 0;
    };
    const PaintReport& lastPaint() const { return m_lastPaint; }
    // What painting keeps between frames (empty while hidden); whoever paints the same display
    // list beside the host (a window finding its shape) draws with it too.
    const RenderCache& renderCache() const { return m_cache; }
    RenderCache& renderCache() { return m_cache; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Tab and Shift+Tab move focus through the scene's views (and its text inputs' widgets); past
    // the last (or first) one, to the next widget of the window's focus chain, whose hosts take it at
    // their first (or last) view. The chain wraps only at the window's ends.
    bool focusNextPrevChild(bool next) override;

private:
    struct Input
    {
        QWidget* widget = nullptr;
        TextInputSlot slot;
    };

    void scheduleFrames();
    // Shown, with its window mapped and not wholly covered by other windows.
    bool isOnScreen() const;
    // Hidden, minimised or wholly covered: it builds nothing (it builds once when seen again).
    bool isUnseen() const;
    // Builds what changed while it could not be seen, settled.
    void catchUp();
    // Follows the exposure of the window this host is in (covered, minimised, shown again).
    void watchWindow();
    // On the next turn: a frame when on screen, else no more frames.
    void resumeFrames();
    // Shows the cursor of the view under the pointer (View::cursor), the arrow elsewhere.
    void applyCursor();
    // Tests the pointer again where it is now (the window was shown, resized or moved under it
    // without a pointer event): over this host, the view under it is hovered; elsewhere none is.
    void syncPointer();
    // Hides the tip this host showed, at once, when the pointer no longer rests on a view with
    // that help (it left, hid or moved away under a resting pointer).
    void dropStaleTip();
    void hideTipNow();
    void frame();
    // Advances the scene's clock; what the tick presented is drawn by the caller.
    void tick();
    // Views built ahead of their first showing (faded out, never drawn) are drawn once offscreen
    // on the next turn, so that their first frame finds their layers, shadows, symbols and glyphs.
    void warmBuiltAheadLater();
    void warmBuiltAhead();
    // Asks to repaint where the display list changed since the last request, but for what the
    // paint under way covers (`painting`); the widget is marked opaque while its content covers it.
    void updateChanged(const QRegion& painting = {});
    // Brings m_shown up to the list's rewrites in place since the last look, adding what changed
    // to `rects` when given; false when the list was recorded whole (m_shown must be made again).
    bool followRewrites(const DisplayList& list, std::vector<QRectF>* rects);
    // Lays a QLineEdit or QPlainTextEdit over each text input of the scene, made and removed as
    // inputs come and go, and keeps text, focus and style in step with the bindings.
    void syncInputs();
    QWidget* createInput(Identity identity, bool multiline);
    void applyInput(Input& input);
    Input* inputOf(QObject* widget);
    // Gives the focused text input's widget the keyboard, or takes it back when focus left inputs.
    void syncWidgetFocus();

    Options m_options;
    Scene m_scene;
    RenderCache m_cache;
    HostAccessibility m_accessibility{*this};
    std::vector<PaintedItem> m_shown; // what the requested repaints show
    // Whether m_shown is the current list's, so that rewrites in place can be followed.
    bool m_shownCurrent = false;
    PaintReport m_lastPaint;
    QTimer m_frameTimer;
    bool m_updatePending = false;
    bool m_accessibilityPending = false; // an announcer's result waits to be read
    bool m_ticking = false;
    bool m_tickChanged = false; // something in the tick asked for the host to be updated
    // A change arrived while hidden: the update waits for the next show.
    bool m_updateDeferred = false;
    QPointer<QWindow> m_watchedWindow;
    bool m_covered = false; // the watched window's covered property, read when it changes
    QSize m_lastIdeal;
    std::vector<platform::Connection> m_connections;
    std::unordered_map<Identity, Input> m_inputs;
    bool m_syncingInputs = false;
    std::optional<Qt::CursorShape> m_cursor;
    // Where the pointer rests over this host (none when it is elsewhere); read again at the next
    // update when `m_pointerStale`.
    std::optional<QPointF> m_pointer;
    bool m_pointerStale = false;
    // The hover was cleared while hidden: the first frame after showing presents it at its end.
    bool m_presentOnShow = false;
    std::optional<QString> m_tip; // the text of the Qt tip this host shows
};

} // namespace tarnwick::ui

#include "ui/host/HostView.h"

#include "design/QtConversion.h"
#include "ui/paint/DisplayListPainter.h"

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QDynamicPropertyChangeEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QToolTip>
#include <QWheelEvent>
#include <cmath>

namespace tarnwick::ui {
namespace {

// Points scrolled per wheel notch when the device reports no pixel distance.
constexpr double pointsPerNotch = 40;

// The widget has the keyboard, or gets it when its window is active again.
bool holdsWindowFocus(QWidget* widget)
{
    return widget->window()->focusWidget() == widget;
}

} // namespace

HostView::HostView(View content, QWidget* parent) : HostView(std::move(content), Options{}, parent) {}

HostView::HostView(View content, Options options, QWidget* parent)
    : QWidget(parent), m_options(options), m_scene(Scene::Options{options.clock, options.instantAnimations, true})
{
    HostAccessibility::installFactory();
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover, false);
    m_frameTimer.setSingleShot(true);
    // A coarse timer may fire a little early, before anything is due: a frame spent for nothing.
    m_frameTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_frameTimer, &QTimer::timeout, this, [this] { frame(); });
    m_scene.onChange = [this] { scheduleUpdate(); };
    m_scene.onFocusChange = [this] {
        syncWidgetFocus();
        m_accessibility.sceneUpdated();
        if (onFocusChanged)
            onFocusChanged();
    };
    // An announcer's result is read once the work under way is done; a flush before then reads it.
    // Unseen, it waits for the flush that follows its showing, as a change of its views would.
    m_scene.onAccessibilityChange = [this] {
        if (isUnseen()) {
            m_updateDeferred = true;
            return;
        }
        if (std::exchange(m_accessibilityPending, true))
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (std::exchange(m_accessibilityPending, false))
                    m_accessibility.sceneUpdated();
            },
            Qt::QueuedConnection);
    };
    if (m_options.sizing == Sizing::content)
        m_scene.setProposal(ProposedSize::unspecified());
    else
        m_scene.setContainerSize(QSizeF(width(), height()));
    m_scene.setContent(std::move(content));
}

HostView::~HostView()
{
    m_scene.onChange = nullptr;
    m_scene.onFocusChange = nullptr;
    m_scene.onAccessibilityChange = nullptr;
    // The input widgets go first: they must not report to a host that is half gone.
    for (auto& [identity, input] : m_inputs) {
        input.widget->removeEventFilter(this);
        delete input.widget;
    }
    m_inputs.clear();
}

void HostView::setContent(View content)
{
    m_scene.setContent(std::move(content));
}

void HostView::setEnvironment(Environment environment)
{
    m_scene.setEnvironment(std::move(environment));
}

void HostView::setColorScheme(design::ColorScheme scheme)
{
    m_scene.setEnvironment(m_scene.environment().with<ColorSchemeKey>(scheme));
}

void HostView::scheduleUpdate()
{
    // A tick this host runs draws what it presented itself; only a change it leaves to be built
    // needs an update.
    if (m_ticking && !m_scene.needsUpdate()) {
        m_tickChanged = true;
        return;
    }
    if (isUnseen()) {
        m_updateDeferred = true;
        return;
    }
    if (m_updatePending)
        return;
    m_updatePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Hidden or covered since it was asked for: it waits until it is seen again.
            if (!isUnseen()) {
                flush();
            } else {
                m_updatePending = false;
                m_updateDeferred = true;
            }
        },
        Qt::QueuedConnection);
}

void HostView::flush()
{
    m_updatePending = false;
    m_updateDeferred = false;
    if (m_scene.needsUpdate())
        m_scene.update();
    if (std::exchange(m_pointerStale, false)) {
        syncPointer();
        // What the pointer now rests on may have changed view state.
        if (m_scene.needsUpdate())
            m_scene.update();
    }
    // An animation the change began shows its first movement in this paint, not in a paint of its
    // own a moment after one that looks as before.
    if (m_scene.animationBegan())
        tick();
    if (m_options.sizing == Sizing::content) {
        const QSize ideal = sizeHint();
        if (ideal != m_lastIdeal) {
            m_lastIdeal = ideal;
            updateGeometry();
            if (isWindow())
                resize(ideal);
        }
    }
    syncInputs();
    // Hosts with nothing to focus are passed over by Tab.
    setFocusPolicy(m_scene.hasFocusStops() ? Qt::StrongFocus : Qt::ClickFocus);
    // A rebuild may put another view under a resting pointer.
    applyCursor();
    dropStaleTip();
    m_accessibilityPending = false;
    m_accessibility.sceneUpdated();
    updateChanged();
    warmBuiltAheadLater();
    scheduleFrames();
}

void HostView::updateChanged(const QRegion& painting)
{
    // Content that covers the widget spares Qt painting what lies behind it.
    const DisplayList& list = m_scene.displayList();
    setAttribute(Qt::WA_OpaquePaintEvent, coversOpaquely(list, QRectF(rect())));
    std::vector<QRectF> rects;
    if (!followRewrites(list, &rects)) {
        auto shown = paintedItems(list);
        rects = damage(m_shown, shown);
        m_shown = std::move(shown);
        m_shownCurrent = true;
    }
    QRegion region;
    for (const auto& rect : rects)
        region += rect.toAlignedRect();
    // What the paint under way covers is drawn from this list already; asking for it again
    // would paint it twice (a resize repaints the whole window).
    region -= painting;
    if (!region.isEmpty())
        update(region);
}

bool HostView::followRewrites(const DisplayList& list, std::vector<QRectF>* rects)
{
    const auto ranges = m_scene.takeRewrittenItems();
    if (!ranges || !m_shownCurrent) {
        m_shownCurrent = false;
        return false;
    }
    // Items rewritten in place keep their places: only theirs are compared, pair by pair.
    struct Part
    {
        std::size_t from, to;
        std::vector<PaintedItem> items;
    };
    const auto at = [&](std::size_t item) {
        return std::size_t(std::lower_bound(m_shown.begin(), m_shown.end(), item,
                                            [](const PaintedItem& shown, std::size_t i) { return shown.item < i; }) -
                           m_shown.begin());
    };
    std::vector<Part> parts;
    for (const auto& [begin, end] : *ranges) {
        Part part{at(begin), at(end), paintedItems(list, begin, end)};
        // A group in the range turned transparent or back: the items drawn differ in number.
        if (part.items.size() != part.to - part.from) {
            m_shownCurrent = false;
            return false;
        }
        parts.push_back(std::move(part));
    }
    for (auto& part : parts)
        for (std::size_t i = 0; i < part.items.size(); ++i) {
            PaintedItem& shown = m_shown[part.from + i];
            if (rects && (shown.fingerprint != part.items[i].fingerprint || shown.bounds != part.items[i].bounds)) {
                rects->push_back(shown.bounds);
                rects->push_back(part.items[i].bounds);
            }
            shown = part.items[i];
        }
#ifndef NDEBUG
    const auto whole = paintedItems(list);
    assert(whole.size() == m_shown.size());
    for (std::size_t i = 0; i < whole.size() && i < m_shown.size(); ++i)
        assert(whole[i].fingerprint == m_shown[i].fingerprint && whole[i].bounds == m_shown[i].bounds &&
               whole[i].item == m_shown[i].item);
#endif
    return true;
}

QSize HostView::sizeHint() const
{
    if (m_options.sizing == Sizing::container)
        return QWidget::sizeHint();
    const QSizeF size = m_scene.size();
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

void HostView::scheduleFrames()
{
    const auto delay = isOnScreen() ? m_scene.nextFrameDelay() : std::nullopt;
    if (!delay) {
        m_frameTimer.stop();
        return;
    }
    // A job scheduled since may be due before the frame already planned.
    const int milliseconds = std::max(1, int(std::ceil(*delay * 1000 - 1e-6)));
    if (!m_frameTimer.isActive() || m_frameTimer.remainingTime() > milliseconds)
        m_frameTimer.start(milliseconds);
}

bool HostView::isUnseen() const
{
    if (!isVisible())
        return true;
    const QWindow* handle = window()->windowHandle();
    if (!handle)
        return false;
    // Asked on every frame: the watched window's flag is kept rather than looked up by name.
    const bool covered = handle == m_watchedWindow ? m_covered : handle->property(coveredProperty).toBool();
    return covered || (handle->windowStates() & Qt::WindowMinimized);
}

bool HostView::isOnScreen() const
{
    if (isUnseen())
        return false;
    const QWindow* handle = window()->windowHandle();
    return !handle || handle->isExposed();
}

void HostView::watchWindow()
{
    QWindow* handle = window()->windowHandle();
    if (handle == m_watchedWindow)
        return;
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = handle;
    m_covered = handle && handle->property(coveredProperty).toBool();
    if (handle)
        handle->installEventFilter(this);
}

void HostView::resumeFrames()
{
    // One frame shows where everything is by now (an animation may have ended meanwhile); it
    // plans the next.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (isOnScreen())
                frame();
            else
                m_frameTimer.stop();
        },
        Qt::QueuedConnection);
}

void HostView::tick()
{
    m_ticking = true;
    m_tickChanged = false;
    m_scene.advance();
    m_ticking = false;
    if (m_scene.needsUpdate())
        scheduleUpdate();
}

void HostView::frame()
{
    tick();
    const auto rects = m_scene.takeFrameDamage();
    if (rects && !m_tickChanged) {
        // Only timelines moved: the scene knows where, and nothing else needs looking at.
        QRegion region;
        for (const auto& rect : *rects)
            region += rect.toAlignedRect();
        if (!region.isEmpty())
            update(region);
        // What is shown follows the timelines too, so that a later change is compared with it.
        followRewrites(m_scene.displayList(), nullptr);
    } else {
        m_accessibility.framesMoved();
        syncInputs();
        updateChanged();
        dropStaleTip();
    }
    warmBuiltAheadLater();
    scheduleFrames();
}

void HostView::warmBuiltAheadLater()
{
    if (m_scene.takeBuiltAhead())
        QTimer::singleShot(0, this, [this] { warmBuiltAhead(); });
}

void HostView::warmBuiltAhead()
{
    // Unseen, it draws nothing and its drawing goes when it hides.
    if (isUnseen())
        return;
    const DisplayList kept = m_scene.keptDisplayList();
    if (kept.items.empty())
        return;
    // Drawn as a paint of this host draws it, so that what is made is found by its first frame.
    const qreal ratio = devicePixelRatioF();
    // Touched whole, it is kept as the room the next change's first layer is drawn in; a warm-up
    // that follows draws into the same.
    QImage target = m_cache.takeSpare(size() * ratio);
    target.setDevicePixelRatio(ratio);
    target.fill(Qt::transparent);
    {
        QPainter painter(&target);
        m_cache.setWarming(true);
        paintDisplayList(painter, kept, m_cache);
        m_cache.setWarming(false);
    }
    m_cache.keepSpare(std::move(target));
}

HostView::Input* HostView::inputOf(QObject* widget)
{
    for (auto& [identity, input] : m_inputs)
        if (input.widget == widget)
            return &input;
    return nullptr;
}

QWidget* HostView::createInput(Identity identity, bool multiline)
{
    // The widgets draw only their text and caret; the view draws their box.
    QWidget* widget;
    if (multiline) {
        auto* editor = new QPlainTextEdit(this);
        editor->setFrameShape(QFrame::NoFrame);
        editor->setTabChangesFocus(true);
        editor->viewport()->setAutoFillBackground(false);
        QObject::connect(editor, &QPlainTextEdit::textChanged, this, [this, identity, editor] {
            auto it = m_inputs.find(identity);
            if (!m_syncingInputs && it != m_inputs.end())
                it->second.slot.text.set(editor->toPlainText().toStdString());
        });
        widget = editor;
    } else {
        auto* field = new QLineEdit(this);
        field->setFrame(false);
        QObject::connect(field, &QLineEdit::textEdited, this, [this, identity](const QString& text) {
            auto it = m_inputs.find(identity);
            if (it != m_inputs.end())
                it->second.slot.text.set(text.toStdString());
        });
        QObject::connect(field, &QLineEdit::returnPressed, this, [this, identity] {
            auto it = m_inputs.find(identity);
            if (it != m_inputs.end() && it->second.slot.options.onSubmit)
                it->second.slot.options.onSubmit();
        });
        widget = field;
    }
    widget->setAutoFillBackground(false);
    // Tab reaches the widget through the scene's focus order, never through Qt's own chain (which
    // would also give it the keyboard whenever the window is activated).
    widget->setFocusPolicy(Qt::ClickFocus);
    widget->installEventFilter(this);
    widget->show();
    return widget;
}

void HostView::applyInput(Input& input)
{
    const auto& slot = input.slot;
    QWidget* widget = input.widget;
    const QRect frame = slot.frame.toAlignedRect();
    widget->setGeometry(frame);
    // Clipped like the view it stands for: by the scroll views and clips around it, and below what
    // lies over a scroll view. A region outside the widget hides it whole without hiding it, which
    // would hand its focus on.
    const QRect visible = slot.visible.toAlignedRect().intersected(frame);
    if (visible == frame)
        widget->clearMask();
    else if (visible.isEmpty())
        widget->setMask(QRegion(-1, -1, 1, 1));
    else
        widget->setMask(visible.translated(-frame.topLeft()));
    widget->setEnabled(slot.enabled);
    if (widget->accessibleName() != QString::fromStdString(slot.accessibilityLabel))
        widget->setAccessibleName(QString::fromStdString(slot.accessibilityLabel));
    widget->setFont(design::toQFont(slot.font));
    const design::Color ink = slot.foreground.color() ? *slot.foreground.color()
                                                      : (slot.foreground.gradient()->stops.empty()
                                                             ? design::Color::black()
                                                             : slot.foreground.gradient()->stops.front().color);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Window, Qt::transparent);
    palette.setColor(QPalette::Text, design::toQColor(ink));
    palette.setColor(QPalette::PlaceholderText, design::toQColor(ink.opacity(0.5)));
    widget->setPalette(palette);
    const QString text = QString::fromStdString(slot.text.get());
    m_syncingInputs = true;
    if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        field->setEchoMode(slot.options.secure ? QLineEdit::Password : QLineEdit::Normal);
        field->setPlaceholderText(QString::fromStdString(slot.options.placeholder));
        if (field->text() != text)
            field->setText(text);
    } else if (auto* editor = qobject_cast<QPlainTextEdit*>(widget)) {
        editor->setPlaceholderText(QString::fromStdString(slot.options.placeholder));
        editor->setVerticalScrollBarPolicy(slot.options.scrollEnabled ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        if (editor->toPlainText() != text)
            editor->setPlainText(text);
    }
    m_syncingInputs = false;
    if (slot.options.focused) {
        const bool wanted = slot.options.focused->get();
        if (wanted && !widget->hasFocus())
            widget->setFocus(Qt::OtherFocusReason);
        else if (!wanted && widget->hasFocus())
            widget->clearFocus();
    }
}

void HostView::syncInputs()
{
    std::unordered_map<Identity, bool> seen;
    for (auto& slot : m_scene.textInputs()) {
        seen[slot.identity] = true;
        auto it = m_inputs.find(slot.identity);
        const bool multiline = it != m_inputs.end() && qobject_cast<QPlainTextEdit*>(it->second.widget);
        if (it != m_inputs.end() && multiline != slot.options.multiline) {
            it->second.widget->deleteLater();
            m_inputs.erase(it);
            it = m_inputs.end();
        }
        if (it == m_inputs.end())
            it = m_inputs.emplace(slot.identity, Input{createInput(slot.identity, slot.options.multiline), slot}).first;
        it->second.slot = slot;
        applyInput(it->second);
    }
    // The keyboard of an input that leaves goes to the host, also while the window is inactive.
    bool keyboardLeft = false;
    std::erase_if(m_inputs, [&](auto& entry) {
        if (seen.count(entry.first))
            return false;
        keyboardLeft = keyboardLeft || holdsWindowFocus(entry.second.widget);
        entry.second.widget->removeEventFilter(this);
        entry.second.widget->deleteLater();
        return true;
    });
    if (keyboardLeft)
        setFocus(Qt::OtherFocusReason);
}

bool HostView::eventFilter(QObject* watched, QEvent* event)
{
    // The window is covered, minimised or shown again: frames stop or resume, and a change it
    // could not show is built.
    const bool covering = event->type() == QEvent::DynamicPropertyChange &&
                          static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == coveredProperty;
    // The window moved under a resting pointer: what it rests on is found again.
    if (watched == m_watchedWindow && event->type() == QEvent::Move) {
        m_pointerStale = true;
        scheduleUpdate();
    }
    if (watched == m_watchedWindow &&
        (event->type() == QEvent::Expose || event->type() == QEvent::WindowStateChange || covering)) {
        if (covering)
            m_covered = m_watchedWindow->property(coveredProperty).toBool();
        // What changed while it could not be seen is built once, now that it can, and settled.
        if (m_updateDeferred && !isUnseen()) {
            catchUp();
            scheduleUpdate();
        }
        resumeFrames();
        return QWidget::eventFilter(watched, event);
    }
    // Escape in an input that cancels: the input's, not a shortcut of the window's.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        Input* input = key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier ? inputOf(watched) : nullptr;
        if (input && input->slot.options.onCancel) {
            event->accept();
            if (event->type() == QEvent::KeyPress)
                input->slot.options.onCancel();
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // As for the host itself, the window losing activation (another program's dialog) keeps the
        // input focused in the scene, so the window comes back to it.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        const bool windowLeft = event->type() == QEvent::FocusOut &&
                                (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason);
        if (Input* input = windowLeft ? nullptr : inputOf(watched)) {
            const bool in = event->type() == QEvent::FocusIn;
            if (input->slot.options.focused)
                input->slot.options.focused->set(in);
            m_scene.textInputFocusChanged(input->slot.identity, in);
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool HostView::focusNextPrevChild(bool next)
{
    if (m_scene.moveFocus(next, false))
        return true;
    const bool handed = QWidget::focusNextPrevChild(next);
    // The window holds no other stop: round again inside this view.
    const QWidget* now = QApplication::focusWidget();
    if (now == this || (now && isAncestorOf(now))) {
        m_scene.clearFocus();
        return m_scene.moveFocus(next) || handed;
    }
    return handed;
}

void HostView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    m_accessibility.hostFocused();
    const bool tab = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    if (tab && !m_scene.focusedIdentity())
        m_scene.moveFocus(event->reason() == Qt::TabFocusReason);
}

void HostView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Focus that went to another widget of the window leaves this scene (so one ring shows); the
    // window losing activation keeps it.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    const QWidget* now = QApplication::focusWidget();
    if (now && now != this && !isAncestorOf(now))
        m_scene.clearFocus();
}

void HostView::syncWidgetFocus()
{
    const auto focused = m_scene.focusedIdentity();
    if (auto it = focused ? m_inputs.find(*focused) : m_inputs.end(); it != m_inputs.end()) {
        if (!it->second.widget->hasFocus())
            it->second.widget->setFocus(Qt::TabFocusReason);
        return;
    }
    for (auto& [identity, input] : m_inputs)
        if (holdsWindowFocus(input.widget)) {
            setFocus(Qt::OtherFocusReason);
            break;
        }
}

void HostView::paintEvent(QPaintEvent* event)
{
    if (m_scene.needsUpdate()) {
        m_scene.update();
        updateChanged(event->region());
    }
    m_accessibility.framesMoved();
    QPainter painter(this);
    const QRect exposed = event->rect();
    m_lastPaint.region = event->region();
    m_lastPaint.items = paintDisplayList(painter, m_scene.displayList(), m_cache, QRectF(exposed));
}

void HostView::applyCursor()
{
    const auto shape = m_scene.cursor();
    if (shape == m_cursor)
        return;
    m_cursor = shape;
    if (shape)
        setCursor(*shape);
    else
        unsetCursor();
}

void HostView::syncPointer()
{
    // A pressed button holds the pointer where the press put it.
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    const QPoint global = QCursor::pos();
    const QWidget* under = isVisible() ? QApplication::widgetAt(global) : nullptr;
    if (under && (under == this || isAncestorOf(under))) {
        m_pointer = mapFromGlobal(QPointF(global));
        m_scene.pointerMoved(*m_pointer);
    } else {
        m_pointer.reset();
        m_scene.pointerExited();
    }
    applyCursor();
}

void HostView::dropStaleTip()
{
    if (!m_tip)
        return;
    if (!QToolTip::isVisible() || QToolTip::text() != *m_tip) {
        m_tip.reset();
        return;
    }
    const auto help = m_pointer && isVisible() ? m_scene.helpAt(*m_pointer) : std::nullopt;
    if (!help || QString::fromStdString(help->text) != *m_tip)
        hideTipNow();
}

void HostView::hideTipNow()
{
    m_tip.reset();
    // Qt lets a hidden tip linger for a moment; its window is closed at once instead.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QTipLabel") && widget->isVisible())
            widget->close();
}

void HostView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The window may have grown towards the pointer: what it rests on is found again after layout.
    m_pointerStale = true;
    if (m_options.sizing == Sizing::container)
        m_scene.setContainerSize(QSizeF(width(), height()));
    scheduleUpdate();
}

void HostView::mouseMoveEvent(QMouseEvent* event)
{
    m_pointer = event->position();
    m_scene.pointerMoved(event->position());
    applyCursor();
}

void HostView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_scene.pointerPressed(event->position(), 1);
}

void HostView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_scene.pointerPressed(event->position(), 2);
}

void HostView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_scene.pointerReleased(event->position());
}

void HostView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_pointer.reset();
    m_scene.pointerExited();
    applyCursor();
    dropStaleTip();
}

void HostView::wheelEvent(QWheelEvent* event)
{
    QPointF delta = event->pixelDelta();
    if (delta.isNull())
        delta = QPointF(event->angleDelta()) / 120.0 * pointsPerNotch;
    m_pointer = event->position();
    if (!m_scene.scroll(event->position(), delta)) {
        event->ignore();
        return;
    }
    event->accept();
    // The tip belonged to what was under the pointer before the content moved.
    if (m_tip)
        hideTipNow();
    applyCursor();
}

void HostView::keyPressEvent(QKeyEvent* event)
{
    // A shortcut or a press fires once per press: a held key repeats the page and arrow keys only.
    const int key = event->key();
    const bool repeats = key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Up ||
                         key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
    if ((!event->isAutoRepeat() || repeats) && m_scene.keyPressed(key, event->modifiers())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HostView::catchUp()
{
    // What changed while it could not be seen arrives settled, as a pane shown again does: nobody
    // saw it change.
    if (std::exchange(m_updateDeferred, false) && m_scene.needsUpdate())
        m_scene.updateAtOnce();
}

void HostView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    watchWindow();
    // The pointer may rest on it now, or anywhere else: the next update finds out.
    m_pointerStale = true;
    // The hover left when it hid shows as ended from the first paint.
    if (std::exchange(m_presentOnShow, false))
        m_scene.advance();
    // Before the first paint, so no frame shows the old state, and the size it answers is there
    // when the window places it.
    catchUp();
    scheduleUpdate();
    resumeFrames();
}

void HostView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_frameTimer.stop();
    // A hidden host holds no hover: its views leave it now, so none still shows it when the host
    // shows again with the pointer elsewhere.
    if (m_tip)
        hideTipNow();
    m_pointer.reset();
    m_scene.pointerExited();
    if (m_scene.needsUpdate()) {
        m_scene.update();
        m_presentOnShow = true;
    }
    // What was drawn is made again on the next show; the views keep their state.
    m_cache.clear();
    m_scene.releaseDrawing();
    m_shown = {};
    m_shownCurrent = false;
    m_lastPaint = {};
}

bool HostView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (const auto shown = m_scene.helpAt(help->pos())) {
            // Under the view that carries it, so it never covers that view's controls, and only
            // while the pointer stays over that view. Qt puts a tip 16 points below the point.
            const QRect frame = shown->frame.toAlignedRect();
            const QPoint under(help->pos().x(), frame.bottom() + 4 - 16);
            m_tip = QString::fromStdString(shown->text);
            QToolTip::showText(mapToGlobal(under), *m_tip, this, frame);
        } else if (m_tip) {
            hideTipNow();
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(event);
}

} // namespace tarnwick::ui

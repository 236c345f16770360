#include "shell/QuickPanelWindow.h"

#include "design/TarnwickStyle.h"
#include "menubar/PanelEnvironment.h"
#include "platform/window/WindowRequests.h"
#include "shell/WindowAccessibility.h"
#include "ui/paint/DisplayListPainter.h"

#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <utility>

namespace tarnwick::app {

namespace {

const ui::Animation& slideIn()
{
    static const auto curve = ui::Animation::timingCurve(0.2, 0.8, 0.2, 1.0, 0.2);
    return curve;
}

const ui::Animation& fadeOut()
{
    static const auto curve = ui::Animation::easeIn(0.13);
    return curve;
}

QRect pixelFrame(const QRectF& frame)
{
    return {int(std::lround(frame.x())), int(std::lround(frame.y())), int(std::lround(frame.width())),
            int(std::lround(frame.height()))};
}

// The pixels at least half opaque, as rows of rectangles.
QRegion opaqueRegion(const QImage& image)
{
    std::vector<QRect> runs;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int start = -1;
        for (int x = 0; x <= image.width(); ++x) {
            const bool opaque = x < image.width() && qAlpha(row[x]) >= 128;
            if (opaque && start < 0)
                start = x;
            else if (!opaque && start >= 0) {
                runs.emplace_back(start, y, x - start, 1);
                start = -1;
            }
        }
    }
    QRegion region;
    region.setRects(runs.data(), int(runs.size()));
    return region;
}

// The window or one of its own popups and menus.
bool belongsTo(const QWindow* candidate, const QWindow* window)
{
    for (auto* w = candidate; w != nullptr; w = w->transientParent())
        if (w == window)
            return true;
    return false;
}

} // namespace

QuickPanelWindow::QuickPanelWindow(const platform::Clock& clock, std::function<ui::View()> content,
                                   std::function<bool()> reduceMotion)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint), m_clock(clock), m_reduceMotion(std::move(reduceMotion)),
      m_content(std::move(content)),
      m_host(new design::SednikHostingView(design::TarnwickStyle::theme(), std::nullopt, false,
                                           [this] { return placedContent(); }, this)),
      m_animator(*this, clock)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    // A window of the application to screen readers, announced active while it shows: the toolkit
    // tells them of activation only for that role.
    markAsAppWindow(*this);
    setWindowTitle(QStringLiteral("Tarnwick"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_host);
    resize(m_restFrame.size());
    m_host->hosting().installEventFilter(this);
    // The keys the popup holds go to the content (its shortcuts, its focus), then to the window.
    setFocusProxy(&m_host->hosting());
    setFocusPolicy(Qt::StrongFocus);
    // A change of the content is laid out and drawn on a later turn: the shape is set from it in
    // between, so the paint finds it.
    auto& scene = m_host->hosting().scene();
    scene.onChange = [this, hostsChange = std::move(scene.onChange)] {
        if (hostsChange)
            hostsChange();
        scheduleShapeUpdate();
    };
    m_activationWatch = QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
                                         [this](QWindow* focus) { activationMoved(focus); });
}

QuickPanelWindow::~QuickPanelWindow()
{
    // The content and the native window go after this part of the window (as the program ends
    // with the panel shown): what they tell on their way is no longer heard here.
    QObject::disconnect(m_activationWatch);
    m_host->hosting().scene().onChange = {};
}

ui::View QuickPanelWindow::placedContent() const
{
    return m_content().frame(ui::View::FlexibleFrame{.minWidth = 0,
                                                     .maxWidth = INFINITY,
                                                     .minHeight = 0,
                                                     .maxHeight = INFINITY,
                                                     .alignment = m_opensUpward ? ui::Alignment::bottom
                                                                                : ui::Alignment::top});
}

bool QuickPanelWindow::closedItselfJustNow() const
{
    return m_closedItselfAt && m_clock.steadyNow() - *m_closedItselfAt < reopenGuard;
}

void QuickPanelWindow::prepare()
{
    if (isVisible())
        return;
    resize(m_restFrame.size());
    catchUpUnseen();
    QImage image(m_restFrame.size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatioF());
    image.fill(Qt::transparent);
    m_host->hosting().flush();
    render(&image, {}, {}, QWidget::DrawChildren);
}

void QuickPanelWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (auto moved = std::exchange(m_shapeOnResize, std::nullopt)) {
        setMask(*moved);
        platform::sendQueuedWindowRequests();
    }
    if (isVisible())
        updateShape();
}

bool QuickPanelWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Paint:
        // A paint may draw what moved on its own (an animation): the shape is set from it first.
        if (isVisible())
            updateShape(true);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (const auto* press = static_cast<QMouseEvent*>(event);
            closesOnPress(press->position().toPoint() + m_host->pos(), press->globalPosition()))
            return true;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void QuickPanelWindow::scheduleShapeUpdate()
{
    if (m_shapePending)
        return;
    m_shapePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_shapePending = false;
            if (isVisible())
                updateShape();
        },
        Qt::QueuedConnection);
}

void QuickPanelWindow::updateShape(bool painting)
{
    m_shapePending = false;
    // Set once the paint this update started has reached the server.
    if (m_repaintingForShape)
        return;
    auto& hosting = m_host->hosting();
    hosting.flush();
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        ui::paintDisplayList(painter, hosting.scene().displayList(), hosting.renderCache(), QRectF(image.rect()));
    }
    const QRegion shape = opaqueRegion(image);
    const QRegion old = mask();
    if (shape == old)
        return;
    if (!isVisible()) {
        setMask(shape);
        return;
    }
    // Shown, the window shows what it last drew until a paint's pixels reach the server, a while
    // after the paint starts (the toolkit sends them row by row, then copies them to the window):
    // the pixels the paint adds are let through before it (nothing is painted outside a shape),
    // those the old content showed are taken away only after it.
    if (!(shape - old).isEmpty())
        setMask(old + shape);
    if (painting) {
        update(shape - old);
        m_shapeAfterPaint = shape;
        QMetaObject::invokeMethod(this, [this] { applyShapeAfterPaint(); }, Qt::QueuedConnection);
        return;
    }
    m_repaintingForShape = true;
    hosting.repaint();
    m_repaintingForShape = false;
    setMask(shape);
    platform::sendQueuedWindowRequests();
}

void QuickPanelWindow::applyShapeAfterPaint()
{
    const auto shape = std::exchange(m_shapeAfterPaint, std::nullopt);
    if (!shape || !isVisible())
        return;
    setMask(*shape);
    platform::sendQueuedWindowRequests();
}

void QuickPanelWindow::catchUpUnseen()
{
    auto& scene = m_host->hosting().scene();
    if (!isVisible() && scene.needsUpdate())
        scene.updateAtOnce();
}

void QuickPanelWindow::present(const PanelPlacement& placement, bool reduceMotion, std::string notice)
{
    ++m_generation;
    m_animator.stop();
    m_shrinkAwaitsPaint = false;
    m_open = true;
    if (m_opensUpward != placement.opensUpward) {
        m_opensUpward = placement.opensUpward;
        m_host->update([this] { return placedContent(); });
    }
    // What changed while it was hidden shows settled: nobody saw it change. The height that
    // content asks for holds over the one it was placed with.
    PanelPlacement placed = placement;
    const int heightBefore = m_restFrame.height();
    catchUpUnseen();
    if (m_restFrame.height() != heightBefore)
        placed.frame = resizedPanelFrame(placed.frame, m_restFrame.height(), placed.opensUpward);
    const QRect frame = pixelFrame(placed.frame);
    m_restFrame = frame;
    m_presentedAt = m_clock.steadyNow();
    m_openingClick = placed.click;
    if (reduceMotion) {
        setGeometry(frame);
        setWindowOpacity(1);
    } else {
        setGeometry(pixelFrame(placed.entranceFrame()));
        setWindowOpacity(0);
    }
    // Resized, the window keeps what it shows against the tray, where the panel is.
    platform::keepContentOnResize(winId(), m_opensUpward);
    // Shaped before it maps, so no unshaped frame ever shows.
    updateShape();
    show();
    raise();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
    announceOpening(std::move(notice));
    // A line it opens with has made the content, and so the resting frame, taller meanwhile.
    if (!reduceMotion)
        m_animator.run({m_restFrame, 1}, slideIn());
}

void QuickPanelWindow::announceOpening(std::string notice)
{
    // The panel holds the keyboard as a popup, never activated: screen readers are told here.
    announceActivation(*this);
    // Focus goes to the headline, and is reported once the toolkit has reported the panel's own.
    auto& hosting = m_host->hosting();
    hosting.accessibility().hostFocused();
    hosting.setEnvironment(
        hosting.scene().environment().with<menubar::PanelOpeningsKey>({++m_openings, std::move(notice)}));
    for (int pass = 0; pass < 3 && hosting.scene().needsUpdate(); ++pass)
        hosting.flush();
}

void QuickPanelWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    announceActivation(*this);
}

void QuickPanelWindow::dismiss(bool reduceMotion)
{
    if (!m_open)
        return;
    m_open = false;
    m_animator.stop();
    m_shrinkAwaitsPaint = false;
    if (reduceMotion) {
        hide();
        setWindowOpacity(1);
        return;
    }
    const auto generation = m_generation;
    m_animator.run({geometry().translated(0, -5), 0}, fadeOut(), [this, generation] {
        // A present while fading took the panel back: it stays.
        if (generation != m_generation)
            return;
        hide();
        setWindowOpacity(1);
    });
}

void QuickPanelWindow::resizeContent(double wantedHeight)
{
    const auto height = clampedPanelHeight(wantedHeight);
    if (!height || std::abs(m_restFrame.height() - *height) <= 0.5)
        return;
    m_restFrame = pixelFrame(resizedPanelFrame(QRectF(m_restFrame), *height, m_opensUpward));
    if (!m_open || !isVisible()) {
        // Hidden, it takes the frame at once; closing, the fade ends now rather than land on the
        // old frame.
        if (isVisible()) {
            m_animator.stop();
            hide();
            setWindowOpacity(1);
        }
        m_shrinkAwaitsPaint = false;
        setGeometry(m_restFrame);
        return;
    }
    // The content has its new height already and the shape follows what it paints. Taller, the
    // window takes the height at once: the content overflows away from the tray until then.
    // Shorter, it waits until the shorter content is painted in the taller window, against the
    // tray's side, so no frame shows the old content cut at the new height.
    if (*height < QWidget::height()) {
        if (!std::exchange(m_shrinkAwaitsPaint, true))
            QMetaObject::invokeMethod(this, [this] { applyShrink(); }, Qt::QueuedConnection);
        return;
    }
    m_shrinkAwaitsPaint = false;
    takeRestingHeight();
}

void QuickPanelWindow::takeRestingHeight()
{
    // A slide still under way carries on to the new frame.
    const QRect frame = pixelFrame(resizedPanelFrame(QRectF(geometry()), m_restFrame.height(), m_opensUpward));
    // Opening upwards, the server keeps what the window shows against its bottom edge as it
    // resizes (see present()), as far as the shape lets it through: the shape holds the panel
    // where it is and where it goes while the window takes the frame, then goes along with it.
    const int change = frame.height() - height();
    if (m_opensUpward && change != 0 && isVisible() && !mask().isEmpty()) {
        const QRegion moved = mask().translated(0, change);
        setMask(mask() + moved);
        m_shapeOnResize = moved;
    }
    setGeometry(frame);
    m_shapeOnResize.reset();
    platform::sendQueuedWindowRequests();
    if (m_animator.isRunning())
        m_animator.run({m_restFrame, 1}, slideIn());
}

void QuickPanelWindow::applyShrink()
{
    if (!std::exchange(m_shrinkAwaitsPaint, false) || !m_open || !isVisible())
        return;
    // Painted and put on screen now, in the taller window; then the window shrinks.
    m_host->hosting().repaint();
    takeRestingHeight();
}

void QuickPanelWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        dismiss(reduceMotion());
        return;
    }
    QWidget::keyPressEvent(event);
}

bool QuickPanelWindow::closesOnPress(QPoint at, QPointF global)
{
    // Held by the popup, a click reaches it also where the window is shaped away (around the
    // panel, or below a short one): that is outside the panel.
    if (!m_open || mask().isEmpty() || mask().contains(at))
        return false;
    // Tray hosts turn a double click into one activation: its second press lands here.
    const QPointF fromClick = m_openingClick ? global - *m_openingClick : QPointF(INFINITY, INFINITY);
    const bool restOfOpeningClick = m_clock.steadyNow() - m_presentedAt < doubleClickWindow &&
                                    std::max(std::abs(fromClick.x()), std::abs(fromClick.y())) <= doubleClickReach;
    if (!restOfOpeningClick)
        closeByItself();
    return true;
}

void QuickPanelWindow::mousePressEvent(QMouseEvent* event)
{
    if (!closesOnPress(event->position().toPoint(), event->globalPosition()))
        QWidget::mousePressEvent(event); // off the window: the toolkit closes the popup
}

void QuickPanelWindow::closeEvent(QCloseEvent* event)
{
    // The toolkit closes a popup on a click outside it: the panel fades out instead of vanishing.
    event->ignore();
    if (m_open)
        closeByItself();
}

void QuickPanelWindow::closeByItself()
{
    m_closedItselfAt = m_clock.steadyNow();
    dismiss(reduceMotion());
}

void QuickPanelWindow::activationMoved(QWindow* focus)
{
    if (!m_open || belongsTo(focus, windowHandle()))
        return;
    closeByItself();
}

} // namespace tarnwick::app

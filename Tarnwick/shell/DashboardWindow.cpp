#include "shell/DashboardWindow.h"

#include "dashboard/DashboardView.h"
#include "dashboard/frame/DashboardToolbarChips.h"
#include "dashboard/frame/DashboardToolbarControls.h"
#include "design/QtConversion.h"
#include "design/TarnwickPalette.h"
#include "design/TarnwickStyle.h"
#include "design/kit/SednikRoot.h"
#include "model/ModelAction.h"
#include "platform/window/X11WindowBackdrop.h"
#include "shell/ApplicationIcon.h"
#include "shell/ModelHosting.h"
#include "shell/WindowAccessibility.h"
#include "shell/WindowGeometry.h"
#include "ui/Views.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDynamicPropertyChangeEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <algorithm>
#include <cmath>
#include <utility>

namespace tarnwick::app {

namespace {

ui::HostView* toolbarItem(const ui::View& item, QWidget* parent)
{
    auto* host = new ui::HostView(design::sednikTheme(item, design::TarnwickStyle::theme()),
                                  ui::HostView::Options{.sizing = ui::HostView::Sizing::content}, parent);
    host->setAttribute(Qt::WA_NoSystemBackground);
    return host;
}

} // namespace

DashboardWindow::DashboardWindow(const std::shared_ptr<AppModel>& model, QSizeF contentSize)
    : QWidget(nullptr, Qt::Window),
      m_content(new design::SednikHostingView(design::TarnwickStyle::theme(), std::nullopt, false,
                                              [] { return ui::component(dashboard::DashboardView{}); }, this)),
      m_chips(toolbarItem(ui::component(dashboard::DashboardToolbarChips{}), this)),
      m_controls(toolbarItem(ui::component(dashboard::DashboardToolbarControls{}), this))
{
    markAsAppWindow(*this);
    setWindowTitle(QStringLiteral("Tarnwick"));
    setWindowIcon(applicationIcon());
    setAutoFillBackground(true);
    // The content reaches under the top bar; the bar's items float over it, later children in front.
    m_chips->raise();
    m_controls->raise();
    // One focus order in reading order: the bar's chips and controls, then the sidebar and the pane.
    QWidget::setTabOrder(m_chips, m_controls);
    QWidget::setTabOrder(m_controls, &m_content->hosting());

    for (auto* host : {m_chips, m_controls, &m_content->hosting()})
        m_connections.push_back(hostModel(*host, model));
    m_content->hosting().installEventFilter(this);

    // Escape leaves the settings, else closes the window, as Ctrl+W does.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    QObject::connect(escape, &QShortcut::activated, this, [this, weak = std::weak_ptr<AppModel>(model)] {
        const auto held = weak.lock();
        if (!held || !dashboard::DashboardView::pressEscape(*held))
            close();
    });
    auto* closing = new QShortcut(QKeySequence::Close, this);
    QObject::connect(closing, &QShortcut::activated, this, &QWidget::close);
    auto* sync = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this);
    QObject::connect(sync, &QShortcut::activated, this, onModel(model, dashboard::DashboardToolbarControls::sync));

    const QSize size(int(std::lround(contentSize.width())), int(std::lround(contentSize.height())));
    const QSizeF minimum = dashboardMinimumSize(contentSize);
    setMinimumSize(int(std::lround(minimum.width())), int(std::lround(minimum.height())));
    resize(size);
    placeTopBar();
    if (const auto* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    }
}

void DashboardWindow::placeTopBar()
{
    m_content->setGeometry(rect());
    const QSize controls = m_controls->sizeHint();
    const int controlsLeft = width() - topBarInset - controls.width();
    m_controls->setGeometry(QRect(QPoint(controlsLeft, (topBarHeight - controls.height()) / 2), controls));
    // The chips take what the controls leave; fewer of them show when that is not enough.
    const double room = std::max(controlsLeft - chipsControlsGap - chipsLeft, 0);
    if (m_chipsRoom != room) {
        m_chipsRoom = room;
        m_chips->scene().setProposal({room, std::nullopt});
        m_chips->flush();
    }
    const QSize chips = m_chips->sizeHint();
    // Narrower than even the one chip for all readings, the row moves left over the sidebar's empty
    // top, never under the controls.
    const int left = std::max(topBarInset, std::min(chipsLeft, controlsLeft - chipsControlsGap - chips.width()));
    m_chips->setGeometry(QRect(QPoint(left, (topBarHeight - chips.height()) / 2), chips));
}

void DashboardWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeTopBar();
}

void DashboardWindow::setVisible(bool visible)
{
    if (visible && isHidden()) {
        auto& host = m_content->hosting();
        host.setEnvironment(host.scene().environment().with<dashboard::DashboardOpeningsKey>(++m_openings));
    }
    QWidget::setVisible(visible);
}

bool DashboardWindow::event(QEvent* event)
{
    // An item whose content changed size asks for a new layout; a hidden window's resize lands on show.
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::LayoutRequest:
        placeTopBar();
        break;
    case QEvent::Show:
        placeTopBar();
        // Sent before show() maps the native window; the window manager's own (a restore) after.
        if (!event->spontaneous())
            showContentBeforeMapping();
        break;
    case QEvent::WindowActivate:
        keepOneFocus();
        break;
    case QEvent::WinIdChange:
        // The toolkit gives a native window made after a close the normal state: it takes the window's.
        if (internalWinId() != 0) {
            windowHandle()->setWindowStates(windowState() & ~Qt::WindowActive);
            // Its coverage is told through a property of each native window's handle.
            windowHandle()->installEventFilter(this);
        }
        break;
    default:
        break;
    }
    return handled;
}

void DashboardWindow::showContentBeforeMapping()
{
    if (internalWinId() == 0)
        return;
    platform::setWindowBackdrop(internalWinId(), [this] {
        const qreal ratio = devicePixelRatioF();
        QImage picture(size() * ratio, QImage::Format_RGB32);
        picture.setDevicePixelRatio(ratio);
        picture.fill(palette().color(QPalette::Window));
        render(&picture, {}, {}, QWidget::DrawChildren);
        m_backdropShown = true;
        return picture;
    });
}

bool DashboardWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::DynamicPropertyChange) {
        if (static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == ui::HostView::coveredProperty &&
            windowHandle()->property(ui::HostView::coveredProperty).toBool() && isVisible() && m_onUnseen)
            m_onUnseen();
        return QWidget::eventFilter(watched, event);
    }
    // The content's first paint reaches the server before this runs: the picture it replaces can go.
    if (event->type() == QEvent::Paint && m_backdropShown && isVisible()) {
        m_backdropShown = false;
        QMetaObject::invokeMethod(
            this, [this] { platform::clearWindowBackdrop(internalWinId()); }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void DashboardWindow::keepOneFocus()
{
    const QWidget* holder = focusWidget();
    bool held = false;
    for (auto* host : {m_chips, m_controls, &m_content->hosting()}) {
        if (holder == host || host->isAncestorOf(holder))
            held = host->scene().focusedIdentity().has_value();
        else if (host->scene().focusedIdentity())
            host->scene().clearFocus();
    }
    if (held)
        return;
    // Nothing holds it yet (a first opening): the keyboard starts on the sidebar's tab of the pane
    // shown, so a screen reader has a control to read and Tab goes on from there.
    auto& content = m_content->hosting();
    content.setFocus(Qt::ActiveWindowFocusReason);
    content.flush();
    auto& scene = content.scene();
    const auto onShownTab = [&scene] {
        for (const auto& e : scene.accessibilityElements())
            if (e.focused)
                return ui::hasTrait(e.traits, ui::AccessibilityTraits::tab) &&
                       ui::hasTrait(e.traits, ui::AccessibilityTraits::selected);
        return false;
    };
    if (!scene.moveFocus(true))
        return;
    for (int stop = 0; stop < 12 && !onShownTab(); ++stop)
        scene.moveFocus(true);
    if (!onShownTab()) {
        scene.clearFocus();
        scene.moveFocus(true);
    }
}

void DashboardWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    constexpr auto enlarged = Qt::WindowMaximized | Qt::WindowFullScreen;
    const auto was = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    if ((windowState() & Qt::WindowMinimized) && !(was & Qt::WindowMinimized) && m_onUnseen)
        m_onUnseen();
    if (windowState() & enlarged) {
        // While one native window lasts the toolkit keeps this itself; a close ends it.
        if (!m_normalGeometry && !(was & enlarged))
            m_normalGeometry = normalGeometry();
        return;
    }
    if (!(windowState() & Qt::WindowMinimized) && (was & enlarged) && m_normalGeometry) {
        const QRect earlier = *std::exchange(m_normalGeometry, std::nullopt);
        if (earlier.isValid() && geometry() != earlier)
            setGeometry(earlier);
    }
}

QColor DashboardWindow::backgroundColor(design::ColorScheme scheme)
{
    return design::toQColor(design::TarnwickPalette::resolve(scheme).background);
}

void DashboardWindow::setShareAction(dashboard::ShareAction action)
{
    auto& host = m_content->hosting();
    host.setEnvironment(host.scene().environment().with<dashboard::ShareActionKey>(std::move(action)));
    host.scheduleUpdate();
}

void DashboardWindow::setAppearance(design::ColorScheme scheme, bool reduceMotion)
{
    QPalette colors = palette();
    colors.setColor(QPalette::Window, backgroundColor(scheme));
    setPalette(colors);
    for (auto* host : {m_chips, m_controls, &m_content->hosting()})
        setHostAppearance(*host, scheme, reduceMotion);
}

void DashboardWindow::keyPressEvent(QKeyEvent* event)
{
    // Scrolling keys the top bar's items leave scroll the pane.
    const int key = event->key();
    const bool scrolls = key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Home ||
                         key == Qt::Key_End || key == Qt::Key_Up || key == Qt::Key_Down;
    if (scrolls && m_content->hosting().scene().keyPressed(key, event->modifiers()))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void DashboardWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (!event->isAccepted())
        return;
    // Once hidden, the panes not shown go at once rather than at the next opening, and with them
    // the text layouts only they used: what they held is given back while the window rests. So
    // does the native window: the toolkit keeps a window-sized backing store and a copy buffer of
    // the same size for a hidden one.
    QMetaObject::invokeMethod(
        this,
        [this] {
            auto& host = m_content->hosting();
            host.setEnvironment(host.scene().environment().with<dashboard::DashboardClosingsKey>(++m_closings));
            host.scene().update();
            host.scene().releaseTextLayouts();
            if (isHidden())
                destroy();
        },
        Qt::QueuedConnection);
    if (m_onClose)
        m_onClose();
}

} // namespace tarnwick::app

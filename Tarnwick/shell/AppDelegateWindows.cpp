// The delegate's windows: the tray item and its quick panel, the dashboard and the quick-panel
// preview.
#include "app/InstallationPolicy.h"
#include "dashboard/settings/CompanionCard.h"
#include "dashboard/settings/ProviderLogos.h"
#include "dashboard/settings/ProvidersCard.h"
#include "dashboard/settings/SettingsPane.h"
#include "design/QtConversion.h"
#include "menubar/PanelEnvironment.h"
#include "platform/core/FreeMemory.h"
#include "platform/window/SurfaceCoverage.h"
#include "platform/window/X11Workspace.h"
#include "shell/AppDelegate.h"
#include "shell/DashboardWindow.h"
#include "shell/ModelHosting.h"
#include "shell/QuickPanelPreviewWindow.h"
#include "shell/QuickPanelWindow.h"
#include "shell/ShareCardAction.h"
#include "shell/WindowGeometry.h"
#include "shell/WindowPresentation.h"
#include "ui/Views.h"

#include <QCursor>
#include <QFont>
#include <QGuiApplication>
#include <QPixmapCache>
#include <QScreen>
#include <QShortcut>

namespace tarnwick::app {

namespace {

// The screen that holds the point, else the primary one; none without screens.
const QScreen* screenAt(std::optional<QPoint> point)
{
    const QScreen* screen = point ? QGuiApplication::screenAt(*point) : nullptr;
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

// The screen's area without the desktop's panels: the work area the window manager sets, where
// there is one, within the toolkit's available geometry.
QRect freeArea(const QScreen& screen)
{
    const QRect available = screen.availableGeometry();
    const auto work = platform::workArea();
    if (!work)
        return available;
    // The work area is in device pixels; a scaled screen keeps its origin.
    const double ratio = screen.devicePixelRatio();
    const QPoint origin = screen.geometry().topLeft();
    const QRect logical(origin + (work->topLeft() - origin) / ratio, work->size() / ratio);
    const QRect both = available & logical;
    return both.isEmpty() ? available : both;
}

// The font cache, holding the window's many fonts and sizes, would wake the tray every 10 s, for
// minutes, to shrink itself; the pixmap cache once, 30 s after the last paint, to flush.
void letToolkitCachesGo()
{
    QFont::cleanup();
    QPixmapCache::clear();
}

} // namespace

std::function<void()> AppDelegate::weakAction(std::function<void(AppDelegate&)> action)
{
    return [weak = std::weak_ptr<AppDelegate*>(m_alive), action = std::move(action)] {
        if (const auto self = weak.lock(); self && *self)
            action(**self);
    };
}

menubar::QuickPanelView AppDelegate::panelView()
{
    menubar::QuickPanelView actions;
    actions.openDashboard = weakAction([](AppDelegate& self) { self.openDashboard(); });
    actions.openSettings = weakAction([](AppDelegate& self) { self.openSettings(); });
    actions.quit = weakAction([](AppDelegate& self) {
        if (self.m_services.quit)
            self.m_services.quit();
    });
    actions.resizePanel = [weak = std::weak_ptr<AppDelegate*>(m_alive)](double height) {
        if (const auto self = weak.lock(); self && *self)
            (*self)->resizeQuickPanel(height);
    };
    return actions;
}

std::vector<platform::StatusMenuEntry> AppDelegate::trayMenu()
{
    const auto panel = panelView();
    // Where a click opens a menu (GNOME), the menu's first entry is the one way to the panel.
    auto showPanel = weakAction([](AppDelegate& self) {
        self.m_lastClick = self.menuAnchor();
        self.showQuickPanel(4);
        self.m_model->refreshLimits(false);
    });
    std::vector<platform::StatusMenuEntry> entries{
        {"Show Quick Panel", std::move(showPanel)}, {"Open Tarnwick", panel.openDashboard}, {}};
    // A usage page that did not open is told where the tray item's own lines are: in the panel.
    const auto openFailed = [weak = std::weak_ptr<AppDelegate*>(m_alive)](const std::string& text) {
        if (const auto self = weak.lock(); self && *self)
            (*self)->showQuickPanel(4, text);
    };
    for (auto& entry : menubar::QuickPanelView::overflowEntries(m_model, panel.openSettings, panel.quit, openFailed))
        entries.push_back(std::move(entry));
    return entries;
}

void AppDelegate::configureQuickPanel()
{
    trace("configureQuickPanel");
    const auto view = panelView();
    m_quickPanel = std::make_unique<QuickPanelWindow>(
        m_clock, [view] { return ui::component(view); },
        [weak = std::weak_ptr<AppDelegate*>(m_alive)] {
            const auto self = weak.lock();
            return self && *self && (*self)->reduceMotion();
        });
    m_subscriptions.push_back(hostModel(m_quickPanel->host().hosting(), m_model, m_clipboard));
    followSettings(m_quickPanel->host().hosting());
    applyAppearance(true);
    // Drawn once offscreen when the loop runs, so the first click shows it without delay.
    later({}, [](AppDelegate& self) { self.m_quickPanel->prepare(); });
}

void AppDelegate::followSettings(ui::HostView& host)
{
    m_subscriptions.push_back(m_settings.willChange.connect([&host] { host.scene().invalidate(); }));
}

void AppDelegate::pushEnvironment()
{
    const auto scheme = effectiveColorScheme();
    const bool reduced = reduceMotion();
    if (m_quickPanel)
        setHostAppearance(m_quickPanel->host().hosting(), scheme, reduced);
    if (m_dashboardWindow)
        m_dashboardWindow->setAppearance(scheme, reduced);
    if (m_previewWindow)
        m_previewWindow->setAppearance(scheme, reduced);
}

void AppDelegate::updateStatusItem(const limits::LimitsState& state)
{
    if (!m_tray)
        return;
    trace("updateStatusItem");
    m_tray->show(state);
}

void AppDelegate::handleClick(const platform::StatusClick& click)
{
    m_lastClick = QPoint(click.x, click.y);
    if (click.button == platform::StatusClick::Button::right) {
        trace("rightClick");
        openDashboard();
        return;
    }
    trace("leftClick");
    // A second click this soon is the rest of a double click from a host that sends two, or whose
    // second press closed the panel first: the panel stays open. (A second press that lands on the
    // panel's grab leaves it open by itself.)
    const auto now = m_clock.steadyNow();
    const bool secondOfDouble = m_panelOpenedAt && now - *m_panelOpenedAt < QuickPanelWindow::doubleClickWindow;
    if (m_quickPanel && m_quickPanel->isOpen()) {
        if (!secondOfDouble)
            closeQuickPanel();
        return;
    }
    // The click that took activation from the panel closed it; it must not open it again.
    if (m_quickPanel && m_quickPanel->closedItselfJustNow() && !secondOfDouble)
        return;
    showQuickPanel(4);
    if (m_quickPanel && m_quickPanel->isOpen() && !secondOfDouble)
        m_panelOpenedAt = now;
    if (!secondOfDouble)
        m_model->refreshLimits(false);
}

QPoint AppDelegate::menuAnchor() const
{
    const QPoint pointer = QCursor::pos();
    const QScreen* screen = screenAt(pointer);
    if (screen == nullptr)
        return pointer;
    const QRect area = freeArea(*screen);
    // The menu hangs from the tray's bar: the panel goes to that edge of the screen.
    const int y = pointer.y() > area.center().y() ? area.bottom() + 1 : area.top() - 1;
    return {pointer.x(), y};
}

void AppDelegate::showQuickPanel(int attemptsRemaining, std::string notice)
{
    trace("showQuickPanel");
    if (!m_quickPanel || !m_tray) {
        if (attemptsRemaining >= 1)
            later(panelRetryDelay, [attemptsRemaining, notice = std::move(notice)](AppDelegate& self) {
                self.showQuickPanel(attemptsRemaining - 1, notice);
            });
        return;
    }
    // A hidden panel follows no change: it catches up (and finds its height) before it is placed.
    m_quickPanel->prepare();
    const QScreen* screen = screenAt(m_lastClick);
    const QRectF area = screen ? QRectF(freeArea(*screen)) : QRectF();
    const auto click = m_lastClick ? std::optional(QPointF(*m_lastClick)) : std::nullopt;
    const QPointF anchor = trayAnchor(click, screen ? QRectF(screen->geometry()) : area, area);
    auto placement = panelFrame(anchor, area, QSizeF(m_quickPanel->restingSize()));
    placement.click = click;
    m_quickPanel->present(placement, reduceMotion(), std::move(notice));
}

void AppDelegate::closeQuickPanel()
{
    if (!m_quickPanel || !m_quickPanel->isOpen())
        return;
    trace("closeQuickPanel");
    m_quickPanel->dismiss(reduceMotion());
}

void AppDelegate::resizeQuickPanel(double height)
{
    if (m_quickPanel)
        m_quickPanel->resizeContent(height);
}

void AppDelegate::openDashboard()
{
    trace("openDashboard");
    closeQuickPanel();
    if (!m_dashboardWindow) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const auto area = screen ? std::optional<QRectF>(QRectF(screen->availableGeometry())) : std::nullopt;
        m_dashboardWindow = std::make_unique<DashboardWindow>(m_model, dashboardContentSize(area));
        auto& content = m_dashboardWindow->content().hosting();
        content.setEnvironment(
            content.scene()
                .environment()
                .with<dashboard::CompanionSettingsKey>(m_services.companionSettings)
                .with<dashboard::ProviderKeysKey>(m_services.providerKeys)
                .with<dashboard::InstallationInfoKey>(
                    {m_services.isProductionBundle(), InstallationPolicy::productionExecutablePath().string()}));
        followSettings(content);
        // Held by the window's environment, so it goes with the window.
        auto share = std::make_shared<ShareCardAction>(m_services.downloads, m_clipboard, m_services.desktop, m_main,
                                                       m_clock);
        m_dashboardWindow->setShareAction([share](QImage card, dashboard::ShareReplies replies) {
            share->share(std::move(card), std::move(replies));
        });
        m_dashboardWindow->setCloseHandler([weak = std::weak_ptr<AppDelegate*>(m_alive)] {
            if (const auto self = weak.lock(); self && *self)
                (*self)->dashboardClosed();
        });
        // Out of sight it draws nothing: the toolkit's caches go, as at a close, so that their
        // clean-up timers do not wake the tray while the window stays covered or minimised. What
        // it shows again finds its fonts and pixmaps at once.
        m_dashboardWindow->setUnseenHandler([weak = std::weak_ptr<AppDelegate*>(m_alive)] {
            if (const auto self = weak.lock(); self && *self)
                (*self)->later({}, [](AppDelegate&) { letToolkitCachesGo(); });
        });
        // Without a tray the dashboard is the one place left to quit from.
        auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), m_dashboardWindow.get());
        QObject::connect(quit, &QShortcut::activated, quit, panelView().quit);
        applyAppearance(true);
    }
    if (!m_dashboardWindow->isVisible()) {
        // Closing the window lets its native window go and showing it makes a new one: the watch
        // follows each.
        if (m_services.windowCoverage) {
            m_dashboardWindow->winId();
            platform::followCoverage(*m_dashboardWindow->windowHandle(), *m_services.windowCoverage,
                                     ui::HostView::coveredProperty);
        }
        listDashboard(false);
        platform::keepLargeBlocks(true);
    }
    presentWindow(*m_dashboardWindow);
    if (!m_model->report.get())
        m_model->refreshHistory(false);
}

void AppDelegate::dashboardClosed()
{
    trace("dashboardClosed");
    platform::keepLargeBlocks(false);
    // The window let its drawing go as it hid, and lets its hidden panes go next; then the logos
    // only the settings drew, and the pages all these used go back. The toolkit's caches go too
    // (letToolkitCachesGo). The fonts the tray still draws with are found again at once.
    later({}, [](AppDelegate&) {
        dashboard::ProviderLogos::shared()->release();
        letToolkitCachesGo();
        platform::returnFreeMemory();
    });
    if (!m_settings.showInDock.get() && m_activationPolicy != ActivationPolicy::accessory) {
        m_activationPolicy = ActivationPolicy::accessory;
        trace("setActivationPolicy accessory");
    }
}

void AppDelegate::openSettings()
{
    m_model->activeTab = AppTab::settings;
    openDashboard();
}

void AppDelegate::openQuickPanelPreview()
{
    trace("openQuickPanelPreview");
    if (!m_previewWindow) {
        m_previewWindow = std::make_unique<QuickPanelPreviewWindow>(m_model, panelView(), m_clipboard);
        applyAppearance(true);
    }
    presentWindow(*m_previewWindow);
}

} // namespace tarnwick::app

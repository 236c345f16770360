#include "shell/AppDelegate.h"

#include "app/CommandLine.h"
#include "app/LoginPreference.h"
#include "shell/DashboardWindow.h"
#include "shell/QuickPanelPreviewWindow.h"
#include "shell/QuickPanelWindow.h"

namespace tarnwick::app {

AppDelegate::AppDelegate(ShellServices services)
    : m_services(std::move(services)), m_model(m_services.model), m_settings(*m_services.settings),
      m_main(*m_services.main), m_clock(*m_services.clock), m_clipboard(m_services.clipboard)
{
}

AppDelegate::~AppDelegate()
{
    *m_alive = nullptr;
}

void AppDelegate::trace(std::string_view step) const
{
    if (m_services.trace)
        m_services.trace(step);
}

void AppDelegate::later(std::chrono::milliseconds delay, std::function<void(AppDelegate&)> job)
{
    auto post = [alive = std::weak_ptr<AppDelegate*>(m_alive), job = std::move(job)] {
        if (const auto self = alive.lock(); self && *self)
            job(**self);
    };
    if (delay.count() == 0)
        m_main.post(std::move(post));
    else
        m_main.postAfter(delay, std::move(post));
}

bool AppDelegate::shouldInstallStatusItem() const
{
    return m_services.isProductionBundle() && !hasFlag(m_services.arguments, "--no-status-item") &&
           !hasFlag(m_services.arguments, "--panel-preview");
}

ActivationPolicy AppDelegate::wantedActivationPolicy() const
{
    return m_settings.showInDock.get() && m_services.isProductionBundle() ? ActivationPolicy::regular
                                                                      : ActivationPolicy::accessory;
}

void AppDelegate::applyActivationPolicy()
{
    trace("applyActivationPolicy");
    const auto wanted = wantedActivationPolicy();
    if (wanted == m_activationPolicy)
        return;
    m_activationPolicy = wanted;
    trace(wanted == ActivationPolicy::regular ? "setActivationPolicy regular" : "setActivationPolicy accessory");
    if (m_dashboardWindow)
        listDashboard(m_dashboardWindow->isVisible());
}

void AppDelegate::listDashboard(bool mapped)
{
    // Without the tray, the taskbar is where the program shows that it runs.
    if (m_dashboardWindow && m_services.taskbarListing)
        m_services.taskbarListing->setListed(m_dashboardWindow->winId(), mapped,
                                             m_activationPolicy == ActivationPolicy::regular || !trayShows());
}

void AppDelegate::launch()
{
    trace("launch");
    applyActivationPolicy();
    if (shouldInstallStatusItem() && m_services.makeStatusItem) {
        if (auto item = m_services.makeStatusItem()) {
            Tray::Look look{&m_settings, &m_clock, m_services.currentDesktop, [this] {
                                return m_services.desktopAppearance ? m_services.desktopAppearance->colorScheme()
                                                                    : platform::DesktopColorScheme::light;
                            }};
            Tray::Events events;
            events.clicked = [this](const platform::StatusClick& click) { handleClick(click); };
            events.gone = [this] { trayGone(); };
            events.back = [this] { trayBack(); };
            events.trace = m_services.trace;
            m_tray = std::make_unique<Tray>(std::move(item), m_main, std::move(look), std::move(events));
            m_tray->setMenu(trayMenu());
        }
        trace("installStatusItem");
        configureQuickPanel();
    }
    observeModel();
    observeSettings();
    if (shouldInstallStatusItem())
        applyLoginPreference();
    if (m_services.systemWake) {
        trace("observeWake");
        m_services.systemWake->start([this] {
            trace("wake");
            m_model->refreshAll(true);
        });
    }
    if (m_services.activationListener) {
        trace("observeActivation");
        m_services.activationListener->start(
            [this](const std::optional<std::string>& action) { handleActivationRequest(action); });
    }
    if (m_services.desktopAppearance)
        m_services.desktopAppearance->start([this] { desktopAppearanceChanged(); });
    updateStatusItem(m_model->limits.get());
    trace("startModel");
    m_model->start();
    if (m_services.isProductionBundle() && m_services.makeCompanionSync) {
        m_companion = m_services.makeCompanionSync(m_model);
        trace("startCompanion");
        if (m_companion) {
            m_companion->applyEnabledState();
            m_subscriptions.push_back(m_model->companionSyncSettingChanged.connect([this] {
                if (m_companion)
                    m_companion->applyEnabledState();
            }));
        }
    }
    startTimers();
    scheduleLaunchActions();
}

void AppDelegate::trayGone()
{
    if (m_services.printError)
        m_services.printError(noTrayMessage);
    if (m_dashboardWindow && m_dashboardWindow->isVisible())
        listDashboard(true);
    openDashboard();
}

void AppDelegate::trayBack()
{
    if (m_dashboardWindow)
        listDashboard(m_dashboardWindow->isVisible());
}

void AppDelegate::startTimers()
{
    trace("startTimers");
    const auto make = [this](std::chrono::seconds interval, std::function<void()> tick) {
        auto timer = std::make_unique<QTimer>();
        timer->setTimerType(Qt::VeryCoarseTimer);
        timer->setInterval(interval);
        QObject::connect(timer.get(), &QTimer::timeout, timer.get(), std::move(tick));
        timer->start();
        return timer;
    };
    m_limitsTimer = make(std::chrono::seconds(300), [this] { m_model->refreshLimits(false); });
    m_historyTimer = make(m_services.historyInterval, [this] { m_model->refreshHistory(false); });
    m_claudeFastTimer = make(std::chrono::seconds(60), [this] { m_model->refreshClaudeFast(); });
}

void AppDelegate::scheduleLaunchActions()
{
    const auto& arguments = m_services.arguments;
    if (hasFlag(arguments, "--dashboard") || hasFlag(arguments, "--show"))
        later(launchActionDelay, [](AppDelegate& self) { self.openDashboard(); });
    if (hasFlag(arguments, "--panel"))
        later(launchActionDelay, [](AppDelegate& self) { self.showQuickPanel(4); });
    if (hasFlag(arguments, "--panel-preview"))
        later(launchActionDelay, [](AppDelegate& self) { self.openQuickPanelPreview(); });
}

void AppDelegate::terminate()
{
    trace("terminate");
    for (auto* timer : {m_limitsTimer.get(), m_historyTimer.get(), m_claudeFastTimer.get()})
        if (timer)
            timer->stop();
    if (m_services.systemWake)
        m_services.systemWake->stop();
    if (m_services.activationListener)
        m_services.activationListener->stop();
}

void AppDelegate::observeModel()
{
    trace("observeModel");
    m_subscriptions.push_back(m_model->limits.willChange.connect([this](const limits::LimitsState& state) {
        later({}, [state](AppDelegate& self) { self.updateStatusItem(state); });
    }));
    // The current value too, as a subscription to the published value delivers it.
    later({}, [](AppDelegate& self) { self.updateStatusItem(self.m_model->limits.get()); });
}

void AppDelegate::observeSettings()
{
    trace("observeSettings");
    // One block per change, after the new value is stored; nothing is merged.
    m_subscriptions.push_back(m_settings.willChange.connect([this] {
        later({}, [](AppDelegate& self) {
            self.trace("settingsChanged");
            self.updateStatusItem(self.m_model->limits.get());
            self.applyAppearance(false);
            self.applyActivationPolicy();
            self.applyLoginPreference();
        });
    }));
}

void AppDelegate::applyLoginPreference()
{
    trace("applyLoginPreference");
    if (!m_services.isProductionBundle() || !m_services.loginItem || m_services.defaults == nullptr)
        return;
    app::applyLoginPreference(m_settings.launchAtLogin.get(), *m_services.loginItem, *m_services.defaults);
}

void AppDelegate::handleActivationRequest(const std::optional<std::string>& action)
{
    trace("activationRequest");
    if (!m_services.isProductionBundle())
        return;
    const bool dashboard = action && *action == "dashboard";
    later({}, [dashboard](AppDelegate& self) {
        // Without a tray there is no panel to show: the dashboard stands in for it.
        const bool noTray = !self.trayShows() || !self.m_tray->isAvailable();
        if (dashboard || noTray)
            self.openDashboard();
        else
            self.showQuickPanel(4);
    });
}

void AppDelegate::applyAppearance(bool force)
{
    trace("applyAppearance");
    const auto setting = m_settings.appearance.get();
    if (!force && m_lastAppliedAppearance == setting)
        return;
    m_lastAppliedAppearance = setting;
    pushEnvironment();
}

void AppDelegate::desktopAppearanceChanged()
{
    trace("desktopAppearanceChanged");
    pushEnvironment();
    updateStatusItem(m_model->limits.get());
}

design::ColorScheme AppDelegate::effectiveColorScheme() const
{
    // The windows follow the setting last applied; before any, the desktop.
    if (const auto chosen = m_lastAppliedAppearance ? colorScheme(*m_lastAppliedAppearance) : std::nullopt)
        return *chosen == ColorScheme::dark ? design::ColorScheme::dark : design::ColorScheme::light;
    const bool dark = m_services.desktopAppearance &&
                      m_services.desktopAppearance->colorScheme() == platform::DesktopColorScheme::dark;
    return dark ? design::ColorScheme::dark : design::ColorScheme::light;
}

bool AppDelegate::reduceMotion() const
{
    return m_services.desktopAppearance && m_services.desktopAppearance->reduceMotion();
}

} // namespace tarnwick::app

#pragma once

// The interactive application: owns the tray item and its quick panel, the dashboard window, the
// quick-panel preview window, the refresh timers, the subscriptions to the model and the settings,
// the desktop services and (production copy) the companion publisher. One instance, made by the
// start-up code with the app model and the services; everything runs on the main thread.
#include "app/AppearanceSetting.h"
#include "app/SettingsStore.h"
#include "companion/CompanionSettings.h"
#include "limits/LimitsState.h"
#include "limits/ProviderKeys.h"
#include "menubar/QuickPanelView.h"
#include "model/AppModel.h"
#include "platform/activation/ActivationListener.h"
#include "platform/appearance/DesktopAppearance.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/clock/Clock.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/desktop/Desktop.h"
#include "platform/dispatch/MainExecutor.h"
#include "platform/downloads/DownloadsFolder.h"
#include "platform/login/LoginItem.h"
#include "platform/power/SystemWake.h"
#include "platform/statusitem/StatusItem.h"
#include "platform/window/TaskbarListing.h"
#include "platform/window/WindowCoverage.h"
#include "shell/Tray.h"

#include <QObject>
#include <QPoint>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::ui {
class HostView;
}

namespace tarnwick::app {

class DashboardWindow;
class QuickPanelPreviewWindow;
class QuickPanelWindow;

// The companion listener as the delegate drives it.
class CompanionSync
{
public:
    virtual ~CompanionSync() = default;
    // Starts or stops listening after the setting.
    virtual void applyEnabledState() = 0;
};

enum class ActivationPolicy
{
    regular,   // the dashboard is listed in the taskbar and the window switcher
    accessory, // it is not
};

struct ShellServices
{
    std::shared_ptr<AppModel> model;
    SettingsStore* settings = nullptr;
    platform::UserDefaults* defaults = nullptr;
    platform::MainExecutor* main = nullptr;
    const platform::Clock* clock = nullptr;
    std::vector<std::string> arguments; // the program path first
    std::function<bool()> isProductionBundle;
    // Made only when the tray item is to be shown.
    std::function<std::unique_ptr<platform::StatusItem>()> makeStatusItem;
    std::unique_ptr<platform::LoginItem> loginItem;
    std::unique_ptr<platform::ActivationListener> activationListener;
    std::unique_ptr<platform::SystemWake> systemWake;
    std::unique_ptr<platform::DesktopAppearance> desktopAppearance;
    std::unique_ptr<platform::TaskbarListing> taskbarListing;
    // Tells when other windows wholly cover the dashboard; none: never.
    std::unique_ptr<platform::WindowCoverage> windowCoverage;
    // Made at launch in the production copy only.
    std::function<std::unique_ptr<CompanionSync>(std::shared_ptr<AppModel>)> makeCompanionSync;
    // The companion switch, port and pairing code as the settings pane shows them; none: the pane
    // shows no code.
    std::shared_ptr<companion::CompanionSettings> companionSettings;
    // The providers section's way to the API keys; none: no tile holds a key (offscreen previews).
    std::shared_ptr<limits::ProviderKeys> providerKeys;
    // For the panel's copy buttons and the shared week image.
    std::shared_ptr<platform::Clipboard> clipboard;
    // Where the shared week image is saved and shown.
    std::shared_ptr<platform::DownloadsFolder> downloads;
    std::shared_ptr<platform::Desktop> desktop;
    // Ends the event loop.
    std::function<void()> quit;
    // XDG_CURRENT_DESKTOP, for the colour of the tray title.
    std::string currentDesktop;
    // Between two history refreshes (benchmarks shorten it).
    std::chrono::seconds historyInterval{900};
    // Told the name of each step of the launch, of the settings reaction and of the actions.
    std::function<void(std::string_view)> trace;
    // Writes one line (given without its line end) to standard error.
    std::function<void(std::string_view)> printError;
};

class AppDelegate
{
public:
    static constexpr double panelPreviewHeight = 420;
    // The launch flags' actions run this long after launch.
    static constexpr std::chrono::milliseconds launchActionDelay{450};
    static constexpr std::chrono::milliseconds panelRetryDelay{180};
    static constexpr std::string_view noTrayMessage =
        "tarnwick: no tray was found on this desktop, so the dashboard opens instead; open it again at "
        "any time with: tarnwick --show";

    explicit AppDelegate(ShellServices services);
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // The launch sequence; call once, with the event loop about to run.
    void launch();
    // Stops the timers and the desktop listeners; call when the application is about to quit.
    void terminate();

    // Production copy without "--no-status-item" and "--panel-preview".
    bool shouldInstallStatusItem() const;
    ActivationPolicy wantedActivationPolicy() const;
    ActivationPolicy activationPolicy() const { return m_activationPolicy; }
    void applyActivationPolicy();
    void applyAppearance(bool force);

    // Tray clicks: left toggles the panel next to the click, right (from trays that show no menu)
    // opens the dashboard.
    void handleClick(const platform::StatusClick& click);
    // Shows the panel, opening with `notice` when given (PanelOpening); retries `attemptsRemaining`
    // times 0.18 s apart while the panel or the tray item is missing.
    void showQuickPanel(int attemptsRemaining, std::string notice = {});
    void closeQuickPanel();
    void resizeQuickPanel(double height);
    void openDashboard();
    void openSettings();
    void openQuickPanelPreview();
    // A request from a second launch: exactly "dashboard" opens the dashboard, anything else
    // shows the panel (the dashboard when there is no tray). Production copy only.
    void handleActivationRequest(const std::optional<std::string>& action);
    void updateStatusItem(const limits::LimitsState& state);

    // For tests and the benchmark.
    const QTimer* limitsTimer() const { return m_limitsTimer.get(); }
    const QTimer* historyTimer() const { return m_historyTimer.get(); }
    const QTimer* claudeFastTimer() const { return m_claudeFastTimer.get(); }
    QuickPanelWindow* quickPanel() const { return m_quickPanel.get(); }
    DashboardWindow* dashboardWindow() const { return m_dashboardWindow.get(); }
    QuickPanelPreviewWindow* quickPanelPreviewWindow() const { return m_previewWindow.get(); }
    platform::StatusItem* statusItem() const { return m_tray ? &m_tray->item() : nullptr; }
    const Tray* tray() const { return m_tray.get(); }
    bool hasCompanionSync() const { return m_companion != nullptr; }
    // The tray item's length in points: the meter's, plus the runway title's width and 8.
    double statusItemLength() const { return m_tray ? m_tray->length() : 30; }

private:
    void trace(std::string_view step) const;
    // `action` on this delegate, a no-op once the delegate is gone.
    std::function<void()> weakAction(std::function<void(AppDelegate&)> action);
    // The panel's content, its actions each a no-op once the delegate is gone.
    menubar::QuickPanelView panelView();
    // The tray item's menu: the quick panel, "Open Tarnwick", then the panel's overflow entries.
    std::vector<platform::StatusMenuEntry> trayMenu();
    void dashboardClosed();
    void configureQuickPanel();
    // When the tray has gone past its grace (Tray), says so on standard error and opens the
    // dashboard with a taskbar entry, so that the program never runs unseen.
    void trayGone();
    // Back in the tray, the dashboard's listing follows the setting again.
    void trayBack();
    // Whether the tray item shows: false without an item, and while it has been gone past the grace.
    bool trayShows() const { return m_tray && m_tray->shows(); }
    // Where a panel opened from the tray's menu goes: under the pointer's place on the tray's edge.
    QPoint menuAnchor() const;
    void observeModel();
    void observeSettings();
    void applyLoginPreference();
    void scheduleLaunchActions();
    void startTimers();
    void desktopAppearanceChanged();
    // The colour scheme the windows show: the setting's, or the desktop's when it follows it.
    design::ColorScheme effectiveColorScheme() const;
    bool reduceMotion() const;
    void pushEnvironment();
    // Rebuilds the host whenever a setting is about to change, within the change's animation.
    void followSettings(ui::HostView& host);
    void listDashboard(bool mapped);
    // Runs `job` on the main queue if the delegate still exists then.
    void later(std::chrono::milliseconds delay, std::function<void(AppDelegate&)> job);

    ShellServices m_services;
    std::shared_ptr<AppModel> m_model;
    SettingsStore& m_settings;
    platform::MainExecutor& m_main;
    const platform::Clock& m_clock;
    std::unique_ptr<Tray> m_tray;
    std::unique_ptr<QuickPanelWindow> m_quickPanel;
    std::unique_ptr<QuickPanelPreviewWindow> m_previewWindow;
    std::unique_ptr<DashboardWindow> m_dashboardWindow;
    std::vector<platform::Connection> m_subscriptions;
    std::unique_ptr<QTimer> m_limitsTimer;
    std::unique_ptr<QTimer> m_historyTimer;
    std::unique_ptr<QTimer> m_claudeFastTimer;
    std::unique_ptr<CompanionSync> m_companion;
    std::optional<AppearanceSetting> m_lastAppliedAppearance;
    // Windows start out listed, as the toolkit makes them.
    ActivationPolicy m_activationPolicy = ActivationPolicy::regular;
    std::optional<QPoint> m_lastClick;
    // When a click last opened the panel, on the steady clock.
    std::optional<std::chrono::steady_clock::time_point> m_panelOpenedAt;
    std::shared_ptr<platform::Clipboard> m_clipboard;
    // Lets queued jobs find out whether the delegate still exists.
    std::shared_ptr<AppDelegate*> m_alive = std::make_shared<AppDelegate*>(this);
};

} // namespace tarnwick::app

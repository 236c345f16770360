#include "shell/ProductionShell.h"

#include "app/InstallationPolicy.h"
#include "companion/CompanionPairingCode.h"
#include "companion/CompanionPublisher.h"
#include "companion/CompanionSettings.h"
#include "limits/ProviderKeys.h"
#include "model/CompanionSnapshotBuilder.h"
#include "platform/activation/DBusActivationListener.h"
#include "platform/activation/SocketActivationListener.h"
#include "platform/appearance/PortalDesktopAppearance.h"
#include "platform/clipboard/QtClipboard.h"
#include "platform/defaults/JsonFileUserDefaults.h"
#include "platform/desktop/FreedesktopDesktop.h"
#include "platform/discovery/AvahiServiceAdvertiser.h"
#include "platform/dispatch/QtMainExecutor.h"
#include "platform/downloads/StandardDownloadsFolder.h"
#include "platform/files/Paths.h"
#include "platform/login/XdgAutostartLoginItem.h"
#include "platform/power/LogindSystemWake.h"
#include "platform/secrets/LibsecretSecrets.h"
#include "platform/statusitem/DesktopStatusItem.h"
#include "platform/window/DisplayCheck.h"
#include "platform/window/X11TaskbarListing.h"
#include "platform/window/X11WindowCoverage.h"
#include "services/ProductionServices.h"
#include "shell/WindowAccessibility.h"

#include <QApplication>
#include <QThreadPool>
#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace tarnwick::app {

namespace {

// The keyring, the one pairing code and the advertiser that the publisher and the settings pane share.
struct CompanionPairing
{
    CompanionPairing(platform::UserDefaults& defaults, platform::MainExecutor& main)
        : code(secrets, defaults, platform::loginUserName(), platform::secureRandomWord, &quietSecrets),
          settings(defaults, code, main, &advertiser)
    {
    }

    platform::LibsecretSecrets secrets;
    // For companions' requests: a prompt only ever follows the user's own action.
    platform::LibsecretSecrets quietSecrets{std::chrono::seconds(5), platform::LibsecretSecrets::Prompts::never};
    companion::CompanionPairingCode code;
    platform::AvahiServiceAdvertiser advertiser;
    companion::CompanionSettings settings;
};

// The companion listener with the pairing code and advertisement it uses.
class CompanionPublisherSync final : public CompanionSync
{
public:
    CompanionPublisherSync(const std::shared_ptr<AppModel>& model, platform::MainExecutor& main,
                           const platform::Clock& clock, std::shared_ptr<CompanionPairing> pairing)
        : m_pairing(std::move(pairing)),
          m_publisher(
              [weak = std::weak_ptr<AppModel>(model)]() -> std::optional<companion::CompanionSnapshot> {
                  if (const auto model = weak.lock())
                      return companion::CompanionSnapshotBuilder::build(*model);
                  return std::nullopt;
              },
              main, m_pairing->settings, m_pairing->advertiser, clock)
    {
    }

    void applyEnabledState() override { m_publisher.applyEnabledState(); }

private:
    std::shared_ptr<CompanionPairing> m_pairing;
    companion::CompanionPublisher m_publisher;
};

// The bus signal and the single-instance socket both bring activation requests.
class ActivationListeners final : public platform::ActivationListener
{
public:
    ActivationListeners(std::unique_ptr<ActivationListener> first, std::unique_ptr<ActivationListener> second)
        : m_first(std::move(first)), m_second(std::move(second))
    {
    }
    void start(Handler handler) override
    {
        m_first->start(handler);
        m_second->start(std::move(handler));
    }
    void stop() override
    {
        m_first->stop();
        m_second->stop();
    }

private:
    std::unique_ptr<ActivationListener> m_first;
    std::unique_ptr<ActivationListener> m_second;
};

std::string environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

ShellServices productionShellServices(std::shared_ptr<AppModel> model, platform::MainExecutor& main,
                                      const platform::Clock& clock, std::vector<std::string> arguments)
{
    auto& defaults = platform::JsonFileUserDefaults::standard();
    ShellServices services;
    services.model = std::move(model);
    services.settings = &SettingsStore::shared();
    services.defaults = &defaults;
    services.main = &main;
    services.clock = &clock;
    services.arguments = std::move(arguments);
    services.isProductionBundle = InstallationPolicy::isProductionBundle;
    services.makeStatusItem = [] { return std::make_unique<platform::DesktopStatusItem>(); };
    services.loginItem = std::make_unique<platform::XdgAutostartLoginItem>(platform::Paths::fromEnvironment().configDir,
                                                                           InstallationPolicy::productionExecutablePath());
    services.activationListener = std::make_unique<platform::DBusActivationListener>();
    services.systemWake = std::make_unique<platform::LogindSystemWake>();
    services.desktopAppearance = std::make_unique<platform::PortalDesktopAppearance>();
    services.taskbarListing = std::make_unique<platform::X11TaskbarListing>();
    services.windowCoverage = std::make_unique<platform::X11WindowCoverage>();
    services.clipboard = std::make_shared<platform::QtClipboard>();
    services.downloads = std::make_shared<platform::StandardDownloadsFolder>();
    services.desktop = std::make_shared<platform::FreedesktopDesktop>(main);
    const auto pairing = std::make_shared<CompanionPairing>(defaults, main);
    services.companionSettings = std::shared_ptr<companion::CompanionSettings>(pairing, &pairing->settings);
    services.providerKeys = std::make_shared<limits::ProviderKeys>(limits::ConnectedProvidersStore::shared(), main);
    services.makeCompanionSync = [&main, &clock, pairing](std::shared_ptr<AppModel> model) {
        return std::make_unique<CompanionPublisherSync>(model, main, clock, pairing);
    };
    services.quit = quitApplication;
    services.currentDesktop = environmentValue("XDG_CURRENT_DESKTOP");
    services.printError = [](std::string_view line) { std::fprintf(stderr, "%.*s\n", int(line.size()), line.data()); };
    // The memory benchmark lives through a day of history refreshes in minutes.
    int historySeconds = 0;
    const auto interval = environmentValue("TARNWICK_BENCH_HISTORY_INTERVAL");
    if (std::from_chars(interval.data(), interval.data() + interval.size(), historySeconds).ec == std::errc() &&
        historySeconds >= 30 && historySeconds < 900)
        services.historyInterval = std::chrono::seconds(historySeconds);
    return services;
}

void quitApplication()
{
    QCoreApplication::exit(0);
}

int runInteractiveApplication(int& argc, char** argv, int handOverSocket)
{
    const auto guiPlatform = platform::chosenGuiPlatform();
    if (const auto problem = platform::unopenableDisplay(guiPlatform)) {
        std::fprintf(stderr, "tarnwick: %s\n", problem->c_str());
        return 1;
    }
    // Qt opens the platform just checked: xcb wherever DISPLAY exists, as Wayland clients cannot
    // place their windows and the panel needs to.
    ::setenv("QT_QPA_PLATFORM", guiPlatform.c_str(), 0);
    // Repaints go to the X server through the connection, not shared memory: before painting where
    // the last shared-memory put was, Qt waits a round trip for the server to have read it, and a
    // moving headline repaints the same place every frame. Whoever set it otherwise keeps theirs.
    ::setenv("QT_XCB_NO_MITSHM", "1", 0);
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("Tarnwick"));
    QApplication::setDesktopFileName(QStringLiteral("com.quillmoor.tarnwick"));
    // The toolkit spreads its fills and image conversions over its shared pool. Idle, its threads
    // wait for the next paint instead of ending 30 s after their last job, which woke the resting
    // tray after every paint of a window or of the tray's icon.
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
    // Before the accessibility bus can ask for the application.
    installWindowAccessibility();

    platform::QtMainExecutor main;
    platform::SystemClock clock;
    const std::vector<std::string> arguments(argv, argv + argc);
    auto model = AppModel::create(productionServices(platform::Paths::fromEnvironment(), main, clock), main, clock);
    auto services = productionShellServices(model, main, clock, arguments);
    if (handOverSocket >= 0)
        services.activationListener = std::make_unique<ActivationListeners>(
            std::move(services.activationListener), std::make_unique<platform::SocketActivationListener>(handOverSocket));
    if (const auto problem = services.settings->loadProblem())
        std::fprintf(stderr, "tarnwick: %s\n", problem->c_str());
    AppDelegate delegate(std::move(services));
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [&delegate] { delegate.terminate(); });
    delegate.launch();
    return application.exec();
}

} // namespace tarnwick::app

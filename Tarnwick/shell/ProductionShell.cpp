#include "shell/ProductionShell.h"

#include "app/InstallationPolicy.h"
#include "companion/CompanionPairingCode.h"
#include "companion/CompanionPublisher.h"
#include "companion/CompanionSettings.h"
#include "limits/ProviderKeys.h"
#include "model/CompanionSnapshotBuilder.h"
#include "platform/activation/DBusActivationListener.h"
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
#include "platform/window/X11TaskbarListing.h"
#include "services/ProductionServices.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

namespace tarnwick::app {

namespace {

// The keyring, the one pairing code and the advertiser that the publisher and the settings pane share.
struct CompanionPairing
{
    CompanionPairing(platform::UserDefaults& defaults, platform::MainExecutor& main)
        : code(secrets, defaults), settings(defaults, code, main, {}, &advertiser)
    {
    }

    platform::LibsecretSecrets secrets;
    companion::CompanionPairingCode code;
    platform::AvahiServiceAdvertiser advertiser;
    companion::CompanionSettings settings;
};

// The companion listener with the pairing code and advertisement it uses.
class CompanionPublisherSync final : public CompanionSync
{
public:
    CompanionPublisherSync(const std::shared_ptr<AppModel>& model, platform::MainExecutor& main,
                           platform::UserDefaults& defaults, const platform::Clock& clock,
                           std::shared_ptr<CompanionPairing> pairing)
        : m_pairing(std::move(pairing)),
          m_publisher(
              [weak = std::weak_ptr<AppModel>(model)]() -> std::optional<companion::CompanionSnapshot> {
                  if (const auto model = weak.lock())
                      return companion::CompanionSnapshotBuilder::build(*model);
                  return std::nullopt;
              },
              main, defaults, m_pairing->code, m_pairing->advertiser, clock)
    {
    }

    void applyEnabledState() override { m_publisher.applyEnabledState(); }

private:
    std::shared_ptr<CompanionPairing> m_pairing;
    companion::CompanionPublisher m_publisher;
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
    services.clipboard = std::make_shared<platform::QtClipboard>();
    services.downloads = std::make_shared<platform::StandardDownloadsFolder>();
    services.desktop = std::make_shared<platform::FreedesktopDesktop>();
    const auto pairing = std::make_shared<CompanionPairing>(defaults, main);
    services.companionSettings = std::shared_ptr<companion::CompanionSettings>(pairing, &pairing->settings);
    services.providerKeys = std::make_shared<limits::ProviderKeys>(limits::ConnectedProvidersStore::shared(), main);
    services.makeCompanionSync = [&main, &defaults, &clock, pairing](std::shared_ptr<AppModel> model) {
        return std::make_unique<CompanionPublisherSync>(model, main, defaults, clock, pairing);
    };
    services.quit = [] { QCoreApplication::quit(); };
    services.currentDesktop = environmentValue("XDG_CURRENT_DESKTOP");
    services.printError = [](std::string_view line) { std::fprintf(stderr, "%.*s\n", int(line.size()), line.data()); };
    return services;
}

int runInteractiveApplication(int& argc, char** argv)
{
    if (environmentValue("DISPLAY").empty() && environmentValue("WAYLAND_DISPLAY").empty() &&
        environmentValue("QT_QPA_PLATFORM").empty()) {
        std::fputs("tarnwick: no graphical session (neither DISPLAY nor WAYLAND_DISPLAY is set); the "
                   "command-line modes still work\n",
                   stderr);
        return 1;
    }
    // Wayland clients cannot place their windows: the panel needs X11 (XWayland) where it exists.
    if (!environmentValue("DISPLAY").empty() && environmentValue("QT_QPA_PLATFORM").empty())
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("Tarnwick"));
    QApplication::setDesktopFileName(QStringLiteral("com.quillmoor.tarnwick"));

    platform::QtMainExecutor main;
    platform::SystemClock clock;
    const std::vector<std::string> arguments(argv, argv + argc);
    auto model = AppModel::create(productionServices(platform::Paths::fromEnvironment(), main, clock), main, clock);
    AppDelegate delegate(productionShellServices(model, main, clock, arguments));
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [&delegate] { delegate.terminate(); });
    delegate.launch();
    return application.exec();
}

} // namespace tarnwick::app

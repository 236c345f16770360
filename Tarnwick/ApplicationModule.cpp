// The rest of the program, loaded by the executable when no history mode is asked for: the
// other command-line modes and the interactive tray application. Qt, curl and libsecret are
// linked here, so a history scan starts without loading them.
#include "ApplicationModule.h"

#include "app/Activation.h"
#include "app/CommandLine.h"
#include "app/InstallationPolicy.h"
#include "app/SingleInstanceLock.h"
#include "platform/files/Paths.h"
#include "platform/http/CurlHttpTransport.h"
#include "shell/ProductionShell.h"
#include "shell/RenderPreviewsMode.h"

#include <QCoreApplication>
#include <optional>
#include <string>
#include <vector>

using namespace tarnwick;

extern "C" int tarnwick_application_main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv, argv + argc);
    platform::initializeHttpTransport();
    if (const auto status = app::runCommandLineMode(arguments))
        return *status;
    if (const auto status = app::runRenderPreviews(argc, argv))
        return *status;

    // Only the production copy keeps a second interactive instance from starting.
    std::optional<app::SingleInstanceLock> productionInstanceLock;
    if (app::InstallationPolicy::isProductionBundle()) {
        productionInstanceLock.emplace(platform::Paths::fromEnvironment().supportDir);
        if (!productionInstanceLock->acquire()) {
            // Another instance runs: ask it to show itself instead.
            QCoreApplication application(argc, argv);
            app::Activation::post(app::Activation::handOverAction(arguments));
            return 0;
        }
    }
    return app::runInteractiveApplication(argc, argv);
}

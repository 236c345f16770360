// The rest of the program, loaded by the executable when no history mode is asked for: the
// other command-line modes and the interactive tray application. Qt, curl and libsecret are
// linked here, so a history scan starts without loading them.
#include "ApplicationModule.h"

#include "app/Activation.h"
#include "app/CommandLine.h"
#include "app/InstallationPolicy.h"
#include "app/SingleInstanceLock.h"
#include "platform/core/FreeMemory.h"
#include "platform/files/Paths.h"
#include "platform/http/CurlHttpTransport.h"
#include "shell/ProductionShell.h"
#include "shell/RenderPreviewsMode.h"

#include <cstdio>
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
        const auto supportDir = platform::Paths::fromEnvironment().supportDir;
        productionInstanceLock.emplace(supportDir);
        const auto outcome = productionInstanceLock->acquire();
        if (!outcome) {
            std::fprintf(stderr, "tarnwick: %s\n", outcome.error().message.c_str());
            return 1;
        }
        if (*outcome == app::SingleInstanceLock::Outcome::heldElsewhere) {
            // Another instance runs: ask it to show itself instead.
            const auto delivered = app::Activation::handOver(supportDir, app::Activation::handOverAction(arguments));
            if (!delivered) {
                std::fprintf(stderr, "tarnwick: another instance is running, but could not be asked to show itself: %s\n",
                             delivered.error().message.c_str());
                return 1;
            }
            return 0;
        }
        if (productionInstanceLock->handOverSocket() < 0)
            std::fprintf(stderr, "tarnwick: another user holds the hand-over socket %s; later launches cannot reach "
                                 "this one\n",
                         app::SingleInstanceLock::handOverAddress(supportDir).description.c_str());
    }
    // The tray runs all day: its heap is set up for that before its first thread.
    platform::limitHeap();
    return app::runInteractiveApplication(argc, argv,
                                          productionInstanceLock ? productionInstanceLock->handOverSocket() : -1);
}

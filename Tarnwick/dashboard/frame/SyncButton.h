#pragma once

// The top bar's Sync button: refreshes live limits and local history, spins its icon and reads
// "Syncing…" while either runs, and is disabled meanwhile. Ctrl+R presses it.
#include "ui/Context.h"
#include "ui/View.h"

#include <string>

namespace tarnwick::app {
class AppModel;
}

namespace tarnwick::dashboard {

struct SyncButton
{
    static constexpr const char* help = "Update live limits and local history";

    // A limits refresh or a history scan is running.
    static bool isBusy(const app::AppModel& model);
    static std::string label(bool busy) { return busy ? "Syncing…" : "Sync"; }
    // The button's action and its shortcut: a forced refresh of everything, nothing while busy.
    static void press(app::AppModel& model);

    ui::View body(ui::Context& context) const;
};

ui::View syncButton();

} // namespace tarnwick::dashboard

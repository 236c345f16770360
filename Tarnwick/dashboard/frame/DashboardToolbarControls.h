#pragma once

// The trailing item of the dashboard window's top bar: the provider filter, the history range and
// the Sync button, 10 points apart. Reads and writes the app model from the environment.
#include "analytics/HistoryRange.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <string>
#include <vector>

namespace tarnwick::app {
class AppModel;
}

namespace tarnwick::dashboard {

struct DashboardToolbarControls
{
    // A range as a screen reader says it: "7 days" for "7D".
    static std::string spokenRange(const analytics::HistoryRange& range);
    // A limits refresh or a history scan is running: Sync is busy.
    static bool isSyncing(const app::AppModel& model);
    // Sync's action and Ctrl+R: a forced refresh of everything, nothing while busy.
    static void sync(app::AppModel& model);
    // What is said when a sync the user asked for starts and ends.
    static constexpr const char* syncStartAnnouncement = "Syncing";
    static std::string syncEndAnnouncement(const app::AppModel& model);

    // The controls in order, for the top bar and the overview's preview-only copy of it.
    static std::vector<ui::View> controls(ui::Context& context);

    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard

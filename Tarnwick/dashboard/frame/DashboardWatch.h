#pragma once

// Tells a pane whether the app model's dashboard was set since the pane last asked, so that what
// the pane derives from it (formatted periods, copies shared by its cards) is made once per
// dashboard instead of on every rebuild. Kept in a pane's state; watches one model at a time.
#include "platform/observe/Signal.h"

#include <atomic>
#include <memory>

namespace tarnwick::app {
class AppModel;
}

namespace tarnwick::dashboard {

class DashboardWatch
{
public:
    // True on the first call for a model and after each time it set its dashboard since.
    bool changed(app::AppModel& model);

private:
    const app::AppModel* m_model = nullptr;
    platform::Connection m_dashboardSet;
    std::shared_ptr<std::atomic<bool>> m_set = std::make_shared<std::atomic<bool>>(true);
};

} // namespace tarnwick::dashboard

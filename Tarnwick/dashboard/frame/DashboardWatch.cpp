#include "dashboard/frame/DashboardWatch.h"

#include "model/AppModel.h"

namespace tarnwick::dashboard {

bool DashboardWatch::changed(app::AppModel& model)
{
    if (m_model != &model) {
        m_model = &model;
        m_set->store(true);
        m_dashboardSet = model.dashboard.didSet.connect([set = m_set] { set->store(true); });
    }
    return m_set->exchange(false);
}

} // namespace tarnwick::dashboard

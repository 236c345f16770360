#include "dashboard/frame/DashboardToolbarChips.h"

#include "dashboard/frame/LiveChips.h"

namespace tarnwick::dashboard {

ui::View DashboardToolbarChips::body(ui::Context&) const
{
    return liveChips();
}

} // namespace tarnwick::dashboard

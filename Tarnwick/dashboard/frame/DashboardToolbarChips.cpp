#include "dashboard/frame/DashboardToolbarChips.h"

#include "dashboard/frame/LiveChips.h"
#include "model/AppModel.h"
#include "model/AppModelKey.h"

namespace tarnwick::dashboard {

ui::View DashboardToolbarChips::body(ui::Context& context) const
{
    const auto& model = context.get<app::AppModelKey>();
    if (!model)
        return {};
    return liveChips(model->limits.get().byUrgency(), model->clock().now());
}

} // namespace tarnwick::dashboard

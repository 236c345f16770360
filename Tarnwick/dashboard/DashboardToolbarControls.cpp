#include "dashboard/DashboardToolbarControls.h"

#include "app/AppModel.h"
#include "app/AppModelKey.h"
#include "ui/Views.h"

#include <string>

namespace tarnwick::dashboard {

ui::View DashboardToolbarControls::body(ui::Context& context) const
{
    const auto& model = context.get<app::AppModelKey>();
    if (!model)
        return {};
    return ui::text(std::string(analytics::rawValue(model->providerFilter.get())) + " · " +
                    std::string(analytics::rawValue(model->historyRange.get())))
        .font({.size = 12});
}

} // namespace tarnwick::dashboard

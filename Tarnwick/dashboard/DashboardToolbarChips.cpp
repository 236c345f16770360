#include "dashboard/DashboardToolbarChips.h"

#include "app/AppModel.h"
#include "app/AppModelKey.h"
#include "ui/Views.h"

#include <cmath>
#include <string>
#include <vector>

namespace tarnwick::dashboard {

ui::View DashboardToolbarChips::body(ui::Context& context) const
{
    const auto& model = context.get<app::AppModelKey>();
    std::vector<ui::View> chips;
    if (model) {
        for (const auto& snapshot : model->limits.get().providers) {
            const auto left = snapshot.remainingPercent();
            chips.push_back(ui::text(snapshot.provider.name + " " +
                                     (left ? std::to_string(std::lround(*left)) + "%" : std::string("—"))));
        }
    }
    return ui::hstack({.spacing = 12}, std::move(chips)).font({.size = 12});
}

} // namespace tarnwick::dashboard

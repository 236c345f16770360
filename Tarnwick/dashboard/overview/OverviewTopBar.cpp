#include "dashboard/overview/OverviewTopBar.h"

#include "dashboard/frame/DashboardToolbarChips.h"
#include "dashboard/frame/DashboardToolbarControls.h"
#include "ui/Views.h"

namespace tarnwick::dashboard {

ui::View OverviewTopBar::body(ui::Context& context) const
{
    std::vector<ui::View> items{ui::component(DashboardToolbarChips{}), ui::spacer(10)};
    for (auto& control : DashboardToolbarControls::controls(context))
        items.push_back(std::move(control));
    return ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 10}, std::move(items))
        .padding(ui::Edges::top, 48);
}

} // namespace tarnwick::dashboard

#pragma once

// The trailing item of the dashboard's top bar: the filter, range and sync controls. It reads the app
// model from the environment (app::AppModelKey).
// Minimal stand-in until the dashboard frame is built: the provider filter and range as text.
#include "ui/Context.h"
#include "ui/View.h"

namespace tarnwick::dashboard {

struct DashboardToolbarControls
{
    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard

#pragma once

// The dashboard window's root view: the sidebar and the pane of the model's active tab. It reads
// the app model from the environment (app::AppModelKey).
// Minimal stand-in until the dashboard frame is built: the active tab's name and the report's range.
#include "ui/Context.h"
#include "ui/View.h"

namespace tarnwick::dashboard {

struct DashboardView
{
    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard

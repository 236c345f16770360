#pragma once

// The leading item of the dashboard's top bar: the live-limit chips. It reads the app model from the
// environment (app::AppModelKey).
// Minimal stand-in until the dashboard frame is built: one chip per provider with the percentage left.
#include "ui/Context.h"
#include "ui/View.h"

namespace tarnwick::dashboard {

struct DashboardToolbarChips
{
    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard

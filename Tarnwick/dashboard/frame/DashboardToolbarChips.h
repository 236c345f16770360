#pragma once

// The leading item of the dashboard window's top bar: the live chips and nothing else, made from
// the app model in the environment.
#include "ui/Context.h"
#include "ui/View.h"

namespace tarnwick::dashboard {

struct DashboardToolbarChips
{
    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard

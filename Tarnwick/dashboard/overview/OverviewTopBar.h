#pragma once

// The overview's copy of the window's top bar, shown only in preview renders where there is no
// window: the live chips, then the filter, range and sync controls at the trailing end.
#include "ui/Context.h"
#include "ui/View.h"

namespace tarnwick::dashboard {

struct OverviewTopBar
{
    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard

#pragma once

// A one-point `border` line across a menu panel, with 4 points above and below.
#include "ui/Context.h"
#include "ui/View.h"

namespace tarnwick::design {

struct SednikMenuSeparator
{
    ui::View body(ui::Context& context) const;
};

ui::View sednikMenuSeparator();

} // namespace tarnwick::design

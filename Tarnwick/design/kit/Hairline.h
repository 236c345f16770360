#pragma once

// A one-point line in the application palette's divider colour, as wide as it is offered.
#include "ui/Context.h"
#include "ui/View.h"

namespace tarnwick::design {

struct Hairline
{
    ui::View body(ui::Context& context) const;
};

ui::View hairline();

} // namespace tarnwick::design

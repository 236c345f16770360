#pragma once

// A panel shown above its trigger once the pointer has rested on the trigger for 0.4 seconds, and
// hidden as soon as it leaves the trigger (the card itself is not tracked). The delayed check is
// never cancelled: it shows the card if the pointer is inside the trigger when it runs.
#include "ui/Context.h"
#include "ui/View.h"

namespace tarnwick::design {

struct SednikHoverCard
{
    double width = 256;
    ui::View trigger;
    ui::View content;

    ui::View body(ui::Context& context) const;
};

ui::View sednikHoverCard(ui::View trigger, ui::View content, double width = 256);

} // namespace tarnwick::design

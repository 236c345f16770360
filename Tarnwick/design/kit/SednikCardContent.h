#pragma once

// A card's body: its content stacked 16 points apart, as wide as the card, 24 points in from both edges.
#include "ui/Context.h"
#include "ui/View.h"

namespace tarnwick::design {

struct SednikCardContent
{
    ui::View content;

    ui::View body(ui::Context& context) const;
};

ui::View sednikCardContent(ui::View content);

} // namespace tarnwick::design

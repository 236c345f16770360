#pragma once

// A card's bottom row: its content side by side 8 points apart, leading-aligned across the card,
// 24 points in from both edges.
#include "ui/Context.h"
#include "ui/View.h"

namespace tarnwick::design {

struct SednikCardFooter
{
    ui::View content;

    ui::View body(ui::Context& context) const;
};

ui::View sednikCardFooter(ui::View content);

} // namespace tarnwick::design

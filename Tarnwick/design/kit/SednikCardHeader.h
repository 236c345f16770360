#pragma once

// The top of a card: its content stacked 6 points apart on the leading side and an optional action
// on the trailing side, 24 points in from both edges.
#include "ui/Context.h"
#include "ui/View.h"

namespace tarnwick::design {

struct SednikCardHeader
{
    ui::View content;
    ui::View action; // empty: none

    ui::View body(ui::Context& context) const;
};

ui::View sednikCardHeader(ui::View content, ui::View action = {});

} // namespace tarnwick::design

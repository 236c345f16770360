#pragma once

// The container of a dashboard pane: a vertical scroll view, or in a preview render a plain
// full-width stack that does not scroll.
#include "ui/Context.h"
#include "ui/View.h"

namespace tarnwick::design {

struct PaneScroll
{
    ui::View content;
    double coveredTop = 0; // a bar laid over the pane's top this high: focus is scrolled clear of it

    ui::View body(ui::Context& context) const;
};

ui::View paneScroll(ui::View content, double coveredTop = 0);

} // namespace tarnwick::design

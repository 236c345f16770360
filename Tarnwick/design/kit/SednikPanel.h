#pragma once

// The kit's floating surface: the content stacked top to bottom inside a padded, rounded card in
// the palette's popover colours with a border and a medium shadow. Popovers, menus and hover
// cards put their content in one.
#include "design/Space.h"
#include "ui/Context.h"
#include "ui/View.h"

namespace tarnwick::design {

struct SednikPanel
{
    double padding = Space::x1;
    ui::View content; // a group gives several rows

    ui::View body(ui::Context& context) const;
};

ui::View sednikPanel(ui::View content, double padding = Space::x1);

} // namespace tarnwick::design

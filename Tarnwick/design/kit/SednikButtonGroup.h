#pragma once

// Buttons (and SednikButtonGroupText segments) joined side by side in one bordered, rounded box,
// held at its ideal width. No dividers between the segments.
#include "ui/Context.h"
#include "ui/View.h"

namespace tarnwick::design {

struct SednikButtonGroup
{
    ui::View content;

    ui::View body(ui::Context& context) const;
};

ui::View sednikButtonGroup(ui::View content);

} // namespace tarnwick::design

#pragma once

// The pane of the dashboard's models tab. Minimal stand-in until the pane is built: its header and a
// card saying so. Reads the app model from the environment.
#include "ui/Context.h"
#include "ui/View.h"

namespace tarnwick::dashboard {

struct ModelsPane
{
    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard

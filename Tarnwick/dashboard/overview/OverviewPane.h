#pragma once

// The pane of the dashboard's overview tab. Minimal stand-in until the overview is built: the
// preview-only top bar and one card with the size of the saved history. Reads the app model from
// the environment.
#include "ui/Context.h"
#include "ui/View.h"

namespace tarnwick::dashboard {

struct OverviewPane
{
    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard

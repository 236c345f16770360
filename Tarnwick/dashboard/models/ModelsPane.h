#pragma once

// The pane of the dashboard's models tab: where the period's usage went, model by model, with the
// selected model's inspector beside the table and the period's worth per day below. Reads the app
// model from the environment; a click on a row selects that model there.
#include "analytics/DashboardSnapshot.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <string>

namespace tarnwick::dashboard {

struct ModelsPane
{
    // "12 models · 1.23M tokens · " and the period.
    static std::string subtitle(const analytics::DashboardSnapshot& snapshot);

    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard

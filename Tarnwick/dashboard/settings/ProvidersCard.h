#pragma once

// The settings pane's providers section. Minimal stand-in until the section is built.
#include "ui/Context.h"
#include "ui/View.h"

namespace tarnwick::dashboard {

struct ProvidersCard
{
    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard

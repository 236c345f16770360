#pragma once

// An alert's title: one line of sans sm medium, slightly tightened, in the alert's colour.
#include "ui/Context.h"
#include "ui/View.h"

#include <string>

namespace tarnwick::design {

struct SednikAlertTitle
{
    std::string text;

    ui::View body(ui::Context& context) const;
};

ui::View sednikAlertTitle(std::string text);

} // namespace tarnwick::design

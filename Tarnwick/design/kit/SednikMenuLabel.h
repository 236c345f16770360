#pragma once

// A heading row of a menu panel in small muted text; it takes no input.
#include "ui/Context.h"
#include "ui/View.h"

#include <string>

namespace tarnwick::design {

struct SednikMenuLabel
{
    std::string text;

    ui::View body(ui::Context& context) const;
};

ui::View sednikMenuLabel(std::string text);

} // namespace tarnwick::design

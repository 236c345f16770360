#pragma once

// A text segment of a button group: one line of sans sm medium in `mutedForeground`, 32 points high.
#include "ui/Context.h"
#include "ui/View.h"

#include <string>

namespace tarnwick::design {

struct SednikButtonGroupText
{
    std::string text;

    ui::View body(ui::Context& context) const;
};

ui::View sednikButtonGroupText(std::string text);

} // namespace tarnwick::design

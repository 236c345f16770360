#pragma once

// A card's title: sans base semibold in the card's foreground.
#include "ui/Context.h"
#include "ui/View.h"

#include <string>

namespace tarnwick::design {

struct SednikCardTitle
{
    std::string text;

    ui::View body(ui::Context& context) const;
};

ui::View sednikCardTitle(std::string text);

} // namespace tarnwick::design

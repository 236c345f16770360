#pragma once

// A card's description: sans sm in `mutedForeground`, wrapping onto as many lines as it needs.
#include "ui/Context.h"
#include "ui/View.h"

#include <string>

namespace tarnwick::design {

struct SednikCardDescription
{
    std::string text;

    ui::View body(ui::Context& context) const;
};

ui::View sednikCardDescription(std::string text);

} // namespace tarnwick::design

#pragma once

// One symbol at a size and weight, centred in a square frame of that size; the symbol's font is
// 0.86 of the size (13.76 points in a 16-point frame). It sets no colour: it takes the foreground.
#include "design/FontWeight.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <string>

namespace tarnwick::design {

struct SednikIconView
{
    std::string systemName;
    double size = 16;
    FontWeight weight = FontWeight::medium;

    ui::View body(ui::Context& context) const;
};

ui::View sednikIconView(std::string systemName, double size = 16, FontWeight weight = FontWeight::medium);

} // namespace tarnwick::design

#pragma once

// A chevron for triggers: points down while closed and up while open, turning over 0.2 s.
#include "ui/Context.h"
#include "ui/View.h"

namespace tarnwick::design {

struct SednikDisclosureChevron
{
    bool isOpen = false;
    double size = 16;

    ui::View body(ui::Context& context) const;
};

ui::View sednikDisclosureChevron(bool isOpen, double size = 16);

} // namespace tarnwick::design

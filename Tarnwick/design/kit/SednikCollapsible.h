#pragma once

// A section whose content shows below a trigger while the caller's open flag is true. Tapping the
// trigger flips the flag with a 0.2 s ease-out; the content fades in moving 8 points down into
// place and leaves the same way up, clipped to the section.
#include "ui/Binding.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <functional>

namespace tarnwick::design {

struct SednikCollapsible
{
    ui::Binding<bool> isOpen;
    std::function<ui::View(bool isOpen)> trigger; // called on every build with the current state
    ui::View content;
    double spacing = 0; // between trigger and content, only while open

    ui::View body(ui::Context& context) const;
};

struct SednikCollapsibleOptions
{
    double spacing = 0; // between trigger and content, only while open
};

ui::View sednikCollapsible(ui::Binding<bool> isOpen, std::function<ui::View(bool isOpen)> trigger, ui::View content,
                           SednikCollapsibleOptions options = {});

} // namespace tarnwick::design

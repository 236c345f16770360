#pragma once

// A collapsible that owns its open state: it starts as `defaultOpen` says when first placed and
// then follows the user's taps; a later `defaultOpen` does not change it.
#include "ui/Context.h"
#include "ui/View.h"

#include <functional>

namespace tarnwick::design {

struct SednikDisclosure
{
    bool defaultOpen = false;
    double spacing = 0;
    std::function<ui::View(bool isOpen)> trigger;
    ui::View content;

    ui::View body(ui::Context& context) const;
};

struct SednikDisclosureOptions
{
    bool defaultOpen = false;
    double spacing = 0; // between trigger and content, only while open
};

ui::View sednikDisclosure(std::function<ui::View(bool isOpen)> trigger, ui::View content,
                          SednikDisclosureOptions options = {});

} // namespace tarnwick::design

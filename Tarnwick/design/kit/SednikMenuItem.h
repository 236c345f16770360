#pragma once

// One row of a menu panel: an optional symbol, the title on one line and a check mark when
// selected; highlighted in `accent` while the pointer is over it. A tap anywhere on the row runs
// the action; the row does not close its menu by itself.
#include "ui/Context.h"
#include "ui/View.h"

#include <functional>
#include <optional>
#include <string>

namespace tarnwick::design {

struct SednikMenuItem
{
    std::string title;
    std::optional<std::string> systemImage;
    bool isSelected = false;
    bool isDestructive = false; // drawn in `destructive`, hovered or not
    std::function<void()> action;

    ui::View body(ui::Context& context) const;
};

struct SednikMenuItemOptions
{
    std::optional<std::string> systemImage; // before the title
    bool isSelected = false;                // a check mark at the trailing edge
    bool isDestructive = false;
};

ui::View sednikMenuItem(std::string title, std::function<void()> action, SednikMenuItemOptions options = {});

} // namespace tarnwick::design

#pragma once

// An alert's description: sans sm, wrapping onto as many lines as it needs; `destructive` at 90%
// inside a destructive alert, `mutedForeground` otherwise.
#include "ui/Context.h"
#include "ui/View.h"

#include <string>

namespace tarnwick::design {

struct SednikAlertDescription
{
    std::string text;

    ui::View body(ui::Context& context) const;
};

ui::View sednikAlertDescription(std::string text);

} // namespace tarnwick::design

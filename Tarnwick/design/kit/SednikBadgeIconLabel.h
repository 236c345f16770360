#pragma once

// A badge's symbol and title: two views the badge's own stack sets 4 points apart. The symbol is
// 12 points, in the tint when given and the badge's text colour otherwise.
#include "design/Color.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <optional>
#include <string>

namespace tarnwick::design {

struct SednikBadgeIconLabel
{
    std::string title;
    std::string systemImage;
    std::optional<Color> tint;

    ui::View body(ui::Context& context) const;
};

ui::View sednikBadgeIconLabel(SednikBadgeIconLabel label);

} // namespace tarnwick::design

#pragma once

// A bordered, lightly shadowed card as wide as offered: its pieces (header, content, footer) stacked
// 24 points apart with 24 points above and below; the pieces pad themselves horizontally.
#include "ui/Context.h"
#include "ui/View.h"

namespace tarnwick::design {

struct SednikCard
{
    ui::View content;

    ui::View body(ui::Context& context) const;
};

ui::View sednikCard(ui::View content);

} // namespace tarnwick::design

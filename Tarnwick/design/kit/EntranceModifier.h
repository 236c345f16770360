#pragma once

// The staggered entrance of a list of cards: each fades in while rising 10 points into place, the
// n-th starting n × 50 ms after the first, once for the life of the view; at once under reduce motion.
#include "ui/Context.h"
#include "ui/View.h"

namespace tarnwick::design {

struct EntranceModifier
{
    int index = 0;
    ui::View content;

    ui::View body(ui::Context& context) const;
};

ui::View tarnwickEntrance(const ui::View& view, int index);

} // namespace tarnwick::design

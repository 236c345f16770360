#pragma once

// The container of a dashboard pane: a vertical scroll view, or in a preview render a plain
// full-width stack that does not scroll.
#include "ui/Binding.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <optional>

namespace tarnwick::design {

struct PaneScroll
{
    ui::View content;
    double coveredTop = 0; // a bar laid over the pane's top this high: focus is scrolled clear of it
    // Where it is scrolled to, kept by its owner; absent: kept by the scroll view itself.
    std::optional<ui::Binding<double>> position;

    ui::View body(ui::Context& context) const;
};

ui::View paneScroll(ui::View content, double coveredTop = 0,
                    std::optional<ui::Binding<double>> position = std::nullopt);

} // namespace tarnwick::design

#pragma once

// A menu panel that opens on the overlay layer beside its trigger while the bound flag is true,
// at least `minWidth` wide, with a dismiss catcher behind it. Its rows are menu items, labels and
// separators; an item does not close the menu by itself (its action may clear the flag).
#include "design/kit/SednikOverlay.h"
#include "ui/Binding.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <optional>

namespace tarnwick::design {

struct SednikDropdownMenu
{
    ui::Binding<bool> isPresented;
    double minWidth = 180;
    SednikOverlayEdge edge = SednikOverlayEdge::bottom;
    // The panel's height, so that a menu opening on the top edge sits above its trigger.
    std::optional<double> contentHeight;
    ui::HorizontalAlignment alignment = ui::HorizontalAlignment::leading;
    ui::View trigger;
    ui::View content; // a group gives several rows

    ui::View body(ui::Context& context) const;
};

struct SednikDropdownMenuOptions
{
    double minWidth = 180;
    SednikOverlayEdge edge = SednikOverlayEdge::bottom;
    ui::HorizontalAlignment alignment = ui::HorizontalAlignment::leading;
    std::optional<double> contentHeight; // needed to open above the trigger
};

ui::View sednikDropdownMenu(ui::Binding<bool> isPresented, ui::View trigger, ui::View content,
                            SednikDropdownMenuOptions options = {});

} // namespace tarnwick::design

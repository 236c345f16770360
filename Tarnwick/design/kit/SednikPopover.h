#pragma once

// A panel of free content that opens on the overlay layer beside its trigger while the bound flag
// is true, with a dismiss catcher behind it. The caller's trigger opens it by setting the flag; a
// tap outside the panel (right of or below its top-left corner) closes it.
#include "design/kit/SednikOverlay.h"
#include "ui/Binding.h"
#include "ui/Context.h"
#include "ui/View.h"

namespace tarnwick::design {

struct SednikPopover
{
    ui::Binding<bool> isPresented;
    double width = 288; // of the panel, padding included
    SednikOverlayEdge edge = SednikOverlayEdge::bottom;
    ui::HorizontalAlignment alignment = ui::HorizontalAlignment::leading;
    ui::View trigger;
    ui::View content;

    ui::View body(ui::Context& context) const;
};

struct SednikPopoverOptions
{
    double width = 288; // of the panel, padding included
    SednikOverlayEdge edge = SednikOverlayEdge::bottom;
    ui::HorizontalAlignment alignment = ui::HorizontalAlignment::leading;
};

ui::View sednikPopover(ui::Binding<bool> isPresented, ui::View trigger, ui::View content,
                       SednikPopoverOptions options = {});

} // namespace tarnwick::design

#pragma once

// A modal card over a dimmed scrim, laid over the modified view while the bound flag is true.
// A tap on the scrim closes it; a tap on the card does not. Apply with sednikDialog.
#include "ui/Binding.h"
#include "ui/Context.h"
#include "ui/View.h"

namespace tarnwick::design {

struct SednikDialogModifier
{
    ui::Binding<bool> isPresented;
    double width = 512;     // of the card, padding included
    ui::View dialogContent; // a group gives several blocks, 16 points apart
    ui::View content;       // the modified view

    ui::View body(ui::Context& context) const;
};

ui::View sednikDialog(const ui::View& view, ui::Binding<bool> isPresented, ui::View dialogContent, double width = 512);

} // namespace tarnwick::design

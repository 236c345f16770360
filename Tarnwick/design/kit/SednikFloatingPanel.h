#pragma once

// What the popover and the dropdown menu publish on the overlay layer: their panel over a dismiss
// catcher that closes them with a 0.12-second ease-out. It carries the transition of a scale from
// 0.95 about the panel's top centre combined with a fade.
#include "ui/Binding.h"
#include "ui/View.h"

namespace tarnwick::design {

ui::View sednikFloatingPanel(const ui::View& panel, const ui::Binding<bool>& isPresented);

} // namespace tarnwick::design

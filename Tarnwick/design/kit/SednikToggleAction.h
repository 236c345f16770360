#pragma once

// The one toggle routine of the switch and the check box.
#include "ui/Binding.h"

namespace tarnwick::design {

// Does nothing while disabled; otherwise writes the negation of the bound value inside an
// ease-out animation of the duration (seconds).
void sednikToggle(const ui::Binding<bool>& value, bool isEnabled, double duration);

} // namespace tarnwick::design

#pragma once

// The kit's check box: a 16-point rounded square, filled and marked with a check while checked.
// The value belongs to the caller; a tap toggles it over 0.12 s unless disabled.
#include "ui/Binding.h"
#include "ui/Context.h"
#include "ui/View.h"

namespace tarnwick::design {

struct SednikCheckbox
{
    ui::Binding<bool> isChecked;

    ui::View body(ui::Context& context) const;
};

ui::View sednikCheckbox(ui::Binding<bool> isChecked);

} // namespace tarnwick::design

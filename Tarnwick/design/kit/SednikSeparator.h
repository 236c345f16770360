#pragma once

// A one-point rule in `border`: horizontal ones are as wide as offered, vertical ones as tall.
#include "ui/Context.h"
#include "ui/View.h"

namespace tarnwick::design {

struct SednikSeparator
{
    enum class Axis
    {
        horizontal,
        vertical,
    };

    Axis axis = Axis::horizontal;

    ui::View body(ui::Context& context) const;
};

ui::View sednikSeparator(SednikSeparator::Axis axis = SednikSeparator::Axis::horizontal);

} // namespace tarnwick::design

#pragma once

// The kit's on/off switch: a capsule track with a round thumb that slides to the trailing end
// when on. The value belongs to the caller; a tap toggles it over 0.18 s unless disabled.
#include "design/Color.h"
#include "design/SednikPalette.h"
#include "design/kit/SednikSwitchSize.h"
#include "ui/Binding.h"
#include "ui/Context.h"
#include "ui/View.h"

namespace tarnwick::design {

struct SednikSwitch
{
    ui::Binding<bool> isOn;
    SednikSwitchSize size = SednikSwitchSize::medium;

    // The track's and the thumb's colours in each state; off, both hold 3:1 against a card.
    static Color trackColor(const SednikPalette& palette, bool on);
    static Color thumbColor(const SednikPalette& palette, bool on);

    ui::View body(ui::Context& context) const;
};

ui::View sednikSwitch(ui::Binding<bool> isOn, SednikSwitchSize size = SednikSwitchSize::medium);

} // namespace tarnwick::design

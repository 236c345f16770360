#pragma once

// A capsule meter of a share between 0 and 1: a track and a provider-coloured fill that is never
// narrower than the bar is high, springing to a new share. The identity decides the colours when
// given, else the provider kind; neither gives a flat secondary fill.
#include "limits/ProviderIdentity.h"
#include "limits/ProviderKind.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <optional>

namespace tarnwick::design {

struct MeterBar
{
    double fraction = 0;
    std::optional<limits::ProviderKind> provider;
    std::optional<limits::ProviderIdentity> identity;
    double height = 5;
    bool dimmed = false;

    // The share drawn: at most 1, a NaN counts as 1, below 0 is 0.
    static double clampedFraction(double fraction);

    ui::View body(ui::Context& context) const;
};

ui::View meterBar(MeterBar meter);

} // namespace tarnwick::design

#pragma once

// The small dark card over a hovered provider tile: the provider's name, the tile's lines and the
// homepage's host. Drawn in the dark scheme's colours in both schemes, since its card is dark.
#include "design/TarnwickPalette.h"
#include "limits/ProviderDescriptor.h"
#include "ui/View.h"

#include <string>
#include <vector>

namespace tarnwick::dashboard {

struct ProviderTileTooltip
{
    limits::ProviderDescriptor descriptor;
    std::vector<std::string> metrics;
    design::TarnwickPalette palette;

    ui::View body() const;
};

} // namespace tarnwick::dashboard

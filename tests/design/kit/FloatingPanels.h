#pragma once

// Finds the floating panel a kit test opened: the popover-coloured fill under the medium shadow.
#include "design/SednikPalette.h"
#include "design/SednikShadow.h"
#include "ui/paint/DisplayList.h"

#include <algorithm>
#include <optional>

namespace tarnwick::design {

inline std::optional<QRectF> floatingPanel(const ui::DisplayList& list, const SednikPalette& palette)
{
    const auto& md = SednikShadow::md();
    const ui::ShadowStyle shadow{md.color, md.radius, md.x, md.y};
    for (const auto& [fill, drawn] : list.drawnOf<ui::FillOp>()) {
        const auto* color = fill->paint.color();
        if (!color || !(*color == palette.popover))
            continue;
        if (std::any_of(drawn.groups.begin(), drawn.groups.end(),
                        [&](const ui::GroupOp* g) { return g->shadow && *g->shadow == shadow; }))
            return drawn.bounds;
    }
    return std::nullopt;
}

} // namespace tarnwick::design

#pragma once

// A small text bubble with an arrow, shown beside a view once the pointer has rested on it for
// `delay` seconds and hidden when it leaves. Like the hover card, the delayed check is never
// cancelled. The bubble takes no pointer input. Apply with sednikTooltip.
#include "design/SednikPalette.h"
#include "design/SednikTheme.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <string>

namespace tarnwick::design {

struct SednikTooltipModifier
{
    enum class Edge
    {
        top,
        leading,
        bottom,
        trailing,
    };

    std::string text;
    Edge edge = Edge::top;
    double delay = 0.35; // seconds
    ui::View content;

    ui::View body(ui::Context& context) const;
    // The bubble alone, its arrow on the side facing the view.
    ui::View bubble(const SednikPalette& palette, const SednikTheme& theme) const;
};

struct SednikTooltipOptions
{
    SednikTooltipModifier::Edge edge = SednikTooltipModifier::Edge::top;
    double delay = 0.35; // seconds
};

ui::View sednikTooltip(const ui::View& view, std::string text, SednikTooltipOptions options = {});

} // namespace tarnwick::design

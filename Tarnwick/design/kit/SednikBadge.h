#pragma once

// A small capsule label in one of six variants, held at its ideal width on one line. Symbols
// inside it (SednikBadgeIconLabel) draw at 12 points.
#include "design/Color.h"
#include "design/kit/SednikBadgeVariant.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <string>

namespace tarnwick::design {

struct SednikBadge
{
    SednikBadgeVariant variant = SednikBadgeVariant::primary;
    ui::View content;

    ui::View body(ui::Context& context) const;

    // Around any content.
    static ui::View make(ui::View content, SednikBadgeVariant variant = SednikBadgeVariant::primary);
    // The title as verbatim text.
    static ui::View titled(std::string title, SednikBadgeVariant variant = SednikBadgeVariant::primary);
    // A symbol in the badge's text colour before the title.
    static ui::View titled(std::string title, std::string systemImage,
                           SednikBadgeVariant variant = SednikBadgeVariant::primary);
    // A symbol in its own tint before the title.
    static ui::View titled(std::string title, std::string systemImage, const Color& iconTint,
                           SednikBadgeVariant variant = SednikBadgeVariant::primary);
};

} // namespace tarnwick::design

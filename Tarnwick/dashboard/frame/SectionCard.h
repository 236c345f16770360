#pragma once

// The titled, rounded panel in which the dashboard's panes place their content: an upper-cased
// heading on one line (cut with an ellipsis when narrow) with an optional trailing view, then the
// content, on the palette's surface.
#include "ui/Context.h"
#include "ui/View.h"

#include <optional>
#include <string>

namespace tarnwick::dashboard {

struct SectionCard
{
    std::string title;  // stored as written, shown upper-cased
    ui::View trailing;  // empty: none
    bool fills = false; // takes all the height offered instead of the content's
    // The content holds a group named as the title (the tray style cards): the heading is left to
    // the eye, so a screen reader hears the title once, as the group's name.
    bool contentNamedByTitle = false;
    ui::View content;
    // Set: the heading can hold the keyboard (no Tab stop of its own), for a control that went away.
    std::optional<ui::Binding<bool>> titleFocused;

    ui::View body(ui::Context& context) const;
};

ui::View sectionCard(SectionCard card);

} // namespace tarnwick::dashboard

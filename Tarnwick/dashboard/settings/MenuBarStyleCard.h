#pragma once

// One selectable card of the settings pane's menu-bar section: a live preview of the tray meter in
// its style, drawn from a fixed sample of two providers, with the style's name and a one-line
// description under it. The selected style's card is highlighted in violet. The four cards are one
// radio group (MenuBarStyleCards): one Tab stop, the arrow keys choosing the card beside.
#include "app/MenuBarStyle.h"
#include "design/Color.h"
#include "limits/LimitsState.h"
#include "platform/clock/Date.h"
#include "ui/Context.h"
#include "ui/Focus.h"
#include "ui/View.h"

#include <QImage>
#include <functional>
#include <string>

namespace tarnwick::dashboard {

struct MenuBarStyleCard
{
    app::MenuBarStyle style = app::MenuBarStyle::stack;
    bool selected = false;
    bool colorizeOnlyWhenLow = true; // the setting the previews follow
    platform::Date now;              // times the sample on first use and the runway text
    std::function<void()> choose;
    ui::FocusOptions focus; // its part in the group's focus

    // Codex nearly out (3 % left, resets in 6 days) and Claude comfortably in range (58 % left,
    // resets in 2 days), dated by the first `now` asked for and never rebuilt.
    static const limits::LimitsState& sampleState(platform::Date now);
    // The tray meter in `style` for the sample, at `scale` pixels per point, drawn in `label`.
    static QImage preview(app::MenuBarStyle style, bool colorizeOnlyWhenLow, platform::Date now,
                          const design::Color& label, double scale);

    // "Runway tray style"
    static std::string accessibilityLabel(app::MenuBarStyle style);

    ui::View body(ui::Context& context) const;
};

// The row of the four cards, one per style in declaration order, as one group.
struct MenuBarStyleCards
{
    app::MenuBarStyle chosen = app::MenuBarStyle::stack;
    bool colorizeOnlyWhenLow = true;
    platform::Date now;
    std::function<void(app::MenuBarStyle)> choose;

    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard

#pragma once

// The pane of the dashboard's deals tab: one card per deal event the deals engine found in the
// live limits, newest first, or an empty state, then a note on how detection works. Reads the app
// model from the environment; has no controls and changes nothing.
#include "design/Color.h"
#include "design/TarnwickPalette.h"
#include "limits/DealEvent.h"
#include "limits/DealKind.h"
#include "platform/clock/Date.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <optional>
#include <string>

namespace tarnwick::dashboard {

// How a card shows the kind of its deal.
struct DealKindLook
{
    std::string chipText; // shown upper-cased
    design::Color chipFill;
    design::Color border;

    bool operator==(const DealKindLook&) const = default;
};

struct DealsPane
{
    static constexpr std::string_view title = "Deals, boosts & resets";
    static constexpr std::string_view subtitle =
        "Tarnwick watches your limits for anything worth knowing: early resets, boosted caps, and windows that "
        "quietly change shape.";
    static constexpr std::string_view emptyTitle = "The rack is empty \u2014 for now";
    static constexpr std::string_view emptyDetail =
        "Every sync compares your limits against their history. When a provider resets early, boosts a cap, or "
        "changes a window, it shows up here with its evidence.";
    static constexpr std::string_view footnote =
        "Detection is conservative on purpose: every card states its source, and nothing is inferred from a "
        "single reading. Boost banners that only exist inside a provider's own app can't be seen from here \u2014 "
        "yet.";

    static DealKindLook kindLook(limits::DealKind kind, const design::TarnwickPalette& palette);
    // "until " and the reset phrase, only while the event expires strictly after now.
    static std::optional<std::string> untilText(const limits::DealEvent& event, platform::Date now);
    // The card as a screen reader reads it, one sentence after another: kind, provider and age,
    // title, detail, until when, source.
    static std::string spokenCard(const limits::DealEvent& event, platform::Date now);

    ui::View body(ui::Context& context) const;
};

// One deal event as a card, its texts worked out against `now`.
struct DealCard
{
    limits::DealEvent event;
    platform::Date now;

    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard

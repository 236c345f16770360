#pragma once

// "This week" at the foot of the overview: the worth of the last seven days, their share of the
// plans, the busiest day, and the "Share card" button that draws the week's image and hands it to
// the share action from the environment; it says "Saving…" meanwhile, then confirms with "Saved to
// Downloads" for two seconds, or shows why the image could not be saved (or, saved, shown in the
// file manager) until the next try.
#include "analytics/DashboardCalculator.h"
#include "analytics/DashboardSnapshot.h"
#include "dashboard/overview/OverviewFigures.h"
#include "dashboard/overview/ShareAction.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <memory>
#include <string>

namespace tarnwick::dashboard {

struct WeekStrip
{
    static constexpr const char* shareHelp =
        "Renders a share image \u2014 saved to Downloads and copied to your clipboard";
    static constexpr double confirmationSeconds = 2.0;
    // Spoken once the card is saved.
    static constexpr const char* savedAnnouncement = "Share card saved to Downloads";

    std::shared_ptr<const OverviewFigures> figures;

    // "for about $38 of plan · busiest day Tue"; either piece only when it applies, else empty.
    static std::string details(const analytics::DashboardCalculator::WeekSummary& week);
    // "Could not save the share card: " + what went wrong.
    static std::string failureText(const platform::Error& error);
    // "Saved to Downloads, but it could not be shown: " + why no file manager showed it.
    static std::string notShownText(const platform::Error& error);

    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard

#pragma once

// "This week" at the foot of the overview: the worth of the last seven days, their share of the
// plans, the busiest day, and the "Share card" button that saves and copies the week's image and
// confirms with "Saved to Downloads" for two seconds. Reads the app model (its clock) and the share
// targets from the environment.
#include "analytics/DashboardCalculator.h"
#include "analytics/DashboardSnapshot.h"
#include "dashboard/overview/OverviewFigures.h"
#include "dashboard/overview/ShareTargets.h"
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

    std::shared_ptr<const OverviewFigures> figures;

    // "for about $38 of plan · busiest day Tue"; either piece only when it applies, else empty.
    static std::string details(const analytics::DashboardCalculator::WeekSummary& week);
    // Saves and copies the week's image; true when a file was saved.
    static bool share(const analytics::DashboardCalculator::WeekSummary& week,
                      const analytics::DashboardSnapshot& snapshot, const ShareTargets& targets, platform::Date now);

    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard

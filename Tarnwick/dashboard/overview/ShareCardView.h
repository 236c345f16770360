#pragma once

// The week as a 700 × 366 point card for sharing: the week's worth in large type, what the plans
// cost for those days, the lifetime multiple when the plans paid off, and a footer. Always dark.
#include "analytics/DashboardCalculator.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <optional>
#include <string>

namespace tarnwick::dashboard {

struct ShareCardView
{
    static constexpr double width = 700;
    static constexpr double height = 366;
    static constexpr const char* webAddress = "tarnwick.app";

    analytics::DashboardCalculator::WeekSummary week;
    double worth = 0; // the overview's worth and plan cost for its selection
    double plan = 0;

    // "for about $38 of subscription"; none when the week's plan cost is not above 0.
    static std::optional<std::string> planLine(const analytics::DashboardCalculator::WeekSummary& week);
    // "Lifetime: plans paid for themselves 3.5×"; only when 0 < plan ≤ worth.
    static std::optional<std::string> lifetimeLine(double worth, double plan);

    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard

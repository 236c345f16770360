#pragma once

// The overview's opening block: the period, one sentence saying whether the plans paid for
// themselves in it, and the raw figures with an "estimate" pill below.
#include "analytics/DashboardSnapshot.h"
#include "dashboard/overview/OverviewFigures.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <memory>
#include <string>

namespace tarnwick::dashboard {

struct HeroSummary
{
    // Which sentence the headline says, and its texts.
    struct Headline
    {
        enum class Kind
        {
            paidOff,  // plan > 0 and plan ≤ worth: lead + multiple ("2.5×")
            partPaid, // plan > 0 and worth < plan: lead only ("Your plans are 38% paid back — so far")
            noPlan,   // plan ≤ 0: lead + figure (the worth) + tail
        };
        Kind kind = Kind::noPlan;
        std::string lead;
        std::string figure;
        std::string tail;

        // The whole sentence as read.
        std::string text() const { return lead + figure + tail; }
    };

    static constexpr const char* estimateHelp =
        "\u201CWorth\u201D prices every request at the provider's public pay-per-use rate. Details in History.";

    std::shared_ptr<const OverviewFigures> figures;

    static Headline headline(double worth, double plan);
    // Tokens, worth and, with a plan cost, what was paid, joined with " · ".
    static std::string summary(const analytics::DashboardSnapshot& snapshot);
    static std::string caption(const analytics::DashboardSnapshot& snapshot);

    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard

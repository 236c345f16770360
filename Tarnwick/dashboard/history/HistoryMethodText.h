#pragma once

// The paragraphs of the history pane's "How the numbers are made" cards, built from the snapshot
// and its report. The dollar amounts are always in the full money format.
#include "analytics/AnalyticsReport.h"
#include "analytics/DashboardSnapshot.h"
#include "analytics/PlanAssumption.h"

#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::dashboard::HistoryMethodText {

inline constexpr std::string_view planClosing =
    "This is not an invoice. Months before your local history, other devices, and separate API billing aren't "
    "visible from here, so they're never counted as spend.";
inline constexpr std::string_view reconciled =
    "All internal cross-checks pass \u2014 totals, shares, and daily sums reconcile.";

// "Measured on this computer": the files, the duplicates removed and the privacy sentence.
std::vector<std::string> measured(const analytics::AnalyticsReport& report);
// "What this would cost à la carte": the period's worth and the proxy-priced models.
std::vector<std::string> worth(const analytics::DashboardSnapshot& snapshot);
// One plan assumption spread over the days it covers.
std::string plan(const analytics::PlanAssumption& assumption);

struct Reconciliation
{
    std::string text;
    bool passes = true;

    bool operator==(const Reconciliation&) const = default;
};
Reconciliation reconciliation(const std::vector<std::string>& issues);

} // namespace tarnwick::dashboard::HistoryMethodText

#pragma once

// "Best bang for buck": the plans of the selection ranked by how much pay-per-use worth each plan
// dollar bought in the period, each with its multiple, monthly price and a proportional meter.
#include "analytics/DashboardSnapshot.h"
#include "limits/ProviderKind.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace tarnwick::dashboard {

struct BangForBuckCard
{
    struct Row
    {
        limits::ProviderKind provider = limits::ProviderKind::codex;
        std::string plan;
        double monthly = 0;  // US dollars per month
        double multiple = 0; // worth per plan dollar

        bool operator==(const Row&) const = default;
    };

    static constexpr const char* noPlansText = "Plan pricing isn't confirmed yet \u2014 once Tarnwick knows what you "
                                               "pay, your plans get ranked here by worth-per-dollar.";
    static constexpr const char* note = "Worth-per-dollar at your real usage mix, measured from this computer's logs.";

    std::shared_ptr<const analytics::DashboardSnapshot> snapshot;

    // The plans with a cost above 0, best multiple first; equal multiples keep the plans' order.
    static std::vector<Row> rows(const analytics::DashboardSnapshot& snapshot);
    // Each row's meter share: its multiple over the best (at least 0.01), never below 0.05.
    static std::vector<double> meterFractions(const std::vector<Row>& rows);
    // "$200/mo": the monthly price truncated to whole dollars.
    static std::string monthlyText(double monthly);

    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard

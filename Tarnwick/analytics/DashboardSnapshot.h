#pragma once

// The result of one dashboard computation (DashboardCalculator::make): the period's records,
// totals, daily series, model summaries, assumed plans and heatmap. An immutable value; only the
// calculator builds one. The report it was computed from is shared, never changed.
#include "analytics/AnalyticsReport.h"
#include "analytics/DailyValuePoint.h"
#include "analytics/HeatmapDay.h"
#include "analytics/HistoryRange.h"
#include "analytics/ModelSummary.h"
#include "analytics/PlanAssumption.h"
#include "analytics/ProviderFilter.h"
#include "analytics/UsageRecord.h"
#include "platform/clock/Date.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::analytics {

struct DashboardSnapshot
{
    ProviderFilter providerFilter = ProviderFilter::both;
    HistoryRange historyRange = HistoryRange::all;
    std::vector<UsageRecord> records;        // the selected providers' records of the period, in report order
    platform::Date startDate;                // start of the period's first local day
    platform::Date endDate;                  // start of the period's last local day
    std::vector<DailyValuePoint> daily;      // one per day from startDate to endDate
    std::vector<ModelSummary> models;        // one per provider, harness and model, most tokens first
    std::vector<ModelSummary> displayModels; // models, or five or six of them and one folded row
    std::uint64_t totalTokens = 0;
    double apiEquivalent = 0;                      // US dollars at API prices
    double planEquivalent = 0;                     // sum of the plan assumptions' cost
    double valueAbovePlan = 0;                     // apiEquivalent - planEquivalent, never below 0
    std::vector<PlanAssumption> planAssumptions;   // at most one per provider, "claude" before "codex"
    std::vector<HeatmapDay> heatmap;               // twelve weeks and more, ending at endDate
    std::vector<std::string> proxyModels;          // distinct proxy-priced models of records, in text order
    std::shared_ptr<const AnalyticsReport> report; // the report it was computed from; set by the calculator

    // The localised period, e.g. "Jul 13 – Aug 11, 2026".
    std::string periodLabel() const;
    // filter|range|first day|last day, e.g. "Both|30D|2026-07-13|2026-08-11": the same for two
    // snapshots of one selection and period whatever their figures.
    std::string chartIdentity() const;
    // The first of models (not of displayModels); none without models.
    std::optional<ModelSummary> selectedModelDefault() const;
};

} // namespace tarnwick::analytics

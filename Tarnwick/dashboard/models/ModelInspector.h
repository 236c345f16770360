#pragma once

// The figures of one model of a dashboard snapshot: its name and logo, four figure lines, how it was
// priced, and a seven-day sparkline of its tokens. Built by the models pane inside its "Inspector"
// card, which works the sparkline's days out from the snapshot (sparkline()) on every build.
#include "analytics/DashboardSnapshot.h"
#include "analytics/ModelSummary.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <string>
#include <utility>
#include <vector>

namespace tarnwick::dashboard {

struct InspectorLine
{
    std::string label;
    std::string value;

    bool operator==(const InspectorLine&) const = default;

    ui::View body(ui::Context& context) const;
};

// The pricing note: a symbol and a text, gold when the price was borrowed from a sibling.
struct PricingNote
{
    std::string symbol;
    std::string text;
    bool proxy = false;

    bool operator==(const PricingNote&) const = default;
};

struct ModelInspector
{
    analytics::ModelSummary model;
    std::vector<analytics::DailyValuePoint> points; // the sparkline's seven days

    // The inspector of a model of the snapshot.
    static ModelInspector make(const analytics::ModelSummary& model, const analytics::DashboardSnapshot& snapshot);

    // Tokens, worth, share and requests, in that order.
    static std::vector<InspectorLine> lines(const analytics::ModelSummary& model);
    static PricingNote pricingNote(const analytics::ModelSummary& model);

    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard

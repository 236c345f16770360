#pragma once

// The models pane's "By model" table: a column header and one row per displayed model, each row its
// own component with its own hover state, so moving the pointer repaints one row, not the pane.
// Clicking a row selects its model through the app model; the folded "Other (" row selects
// nothing, though the keyboard reaches it.
#include "analytics/ModelSummary.h"
#include "design/Color.h"
#include "design/TarnwickPalette.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::dashboard {

struct ModelRow
{
    static constexpr std::string_view proxyHelp = "No public price for this exact model \u2014 priced like its closest sibling";

    analytics::ModelSummary row;
    double topShare = 1;
    bool selected = false;
    std::function<void()> select;

    // The meter's fill: the row's share against the table's largest, 0 when that is not above 0.
    static double meterFraction(double share, double topShare);
    // Behind the row: surfaceRaised when selected, else a faint text fill while hovered, else clear.
    static design::Color fill(bool selected, bool hovering, const design::TarnwickPalette& palette);
    // The row read as one sentence: the model's display name, tokens, share and worth, in words.
    static std::string accessibilityLabel(const analytics::ModelSummary& row);

    ui::View body(ui::Context& context) const;
};

struct ModelTable
{
    std::vector<analytics::ModelSummary> rows; // the snapshot's display models
    std::optional<std::string> selectedID;     // the selected model's id, if any
    std::function<void(const analytics::ModelSummary&)> select;

    // The largest share among the rows; 1 without rows.
    static double topShare(const std::vector<analytics::ModelSummary>& rows);

    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard

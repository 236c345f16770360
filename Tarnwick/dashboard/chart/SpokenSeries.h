#pragma once

// A chart the keyboard reads day by day: one accessibility element (its axis labels are not read
// on their own) named for the chart, whose description speaks the period; Left and Right, Home and
// End move a highlighted day, which holds the accessible focus and which the chart marks.
#include "ui/Context.h"
#include "ui/View.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::dashboard::chart {

struct SpokenSeries
{
    // How far the focus ring lies outside the chart, clear of its axis labels (points).
    static constexpr double ringGap = 6;

    std::string label;             // "Daily worth"
    std::string summary;           // the whole period, spoken as the chart's description
    std::vector<std::string> days; // each day in full, oldest first
    // The chart with the highlighted day (an index into days) marked.
    std::function<ui::View(std::optional<std::size_t> highlighted)> chart;

    // The day the key moves the highlight to from `at`; absent: a key the chart leaves.
    static std::optional<std::size_t> step(int key, std::optional<std::size_t> at, std::size_t count);

    ui::View body(ui::Context& context) const;
};

// Widens the environment's focus ring by SpokenSeries::ringGap for the focusable chart inside, so
// its ring runs clear of the axis labels drawn at its edges.
ui::View clearOfAxisLabels(const ui::View& focusableChart);

} // namespace tarnwick::dashboard::chart

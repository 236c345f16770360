#pragma once

// The models pane's charts: the period's worth per day as an area and line, and the seven-day
// token sparkline of the inspected model. Each reads as a chart whose days the keyboard walks.
#include "analytics/DailyValuePoint.h"
#include "dashboard/chart/ChartContent.h"
#include "design/Color.h"
#include "design/ColorScheme.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::dashboard {

// Worth per day, monotone so that the curve never overshoots between days; money labels on the
// value axis. The models pane gives it a height of 150 points.
struct DailyWorthChart
{
    design::ColorScheme scheme = design::ColorScheme::light;
    std::vector<analytics::DailyValuePoint> points;

    static constexpr const char* accessibilityLabel = "Daily worth";
    // The chart with the highlighted day (an index into points) marked.
    chart::ChartContent content(std::optional<std::size_t> highlighted = std::nullopt) const;
    // The period's dates, its worth in all and its costliest day, in words.
    static std::string spokenSummary(const std::vector<analytics::DailyValuePoint>& points);
    static std::string spokenDay(const analytics::DailyValuePoint& point);
    ui::View body(ui::Context& context) const;
};

// Tokens per day in the accent colour, as a centripetal Catmull-Rom spline; no value axis.
struct ModelSparkline
{
    design::ColorScheme scheme = design::ColorScheme::light;
    std::vector<analytics::DailyValuePoint> points;
    design::Color accent;

    static constexpr const char* accessibilityLabel = "Last 7 days";
    chart::ChartContent content(std::optional<std::size_t> highlighted = std::nullopt) const;
    // The days' dates and their tokens in all, in words.
    static std::string spokenSummary(const std::vector<analytics::DailyValuePoint>& points);
    static std::string spokenDay(const analytics::DailyValuePoint& point);
    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard

#pragma once

// The models pane's charts: the period's worth per day as an area and line, and the seven-day
// token sparkline of the inspected model.
#include "analytics/DailyValuePoint.h"
#include "dashboard/chart/ChartContent.h"
#include "design/Color.h"
#include "design/ColorScheme.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <vector>

namespace tarnwick::dashboard {

// Worth per day, monotone so that the curve never overshoots between days; money labels on the
// value axis. The models pane gives it a height of 150 points.
struct DailyWorthChart
{
    design::ColorScheme scheme = design::ColorScheme::light;
    std::vector<analytics::DailyValuePoint> points;

    chart::ChartContent content() const;
    ui::View body(ui::Context& context) const;
};

// Tokens per day in the accent colour, as a centripetal Catmull-Rom spline; no value axis.
struct ModelSparkline
{
    design::ColorScheme scheme = design::ColorScheme::light;
    std::vector<analytics::DailyValuePoint> points;
    design::Color accent;

    chart::ChartContent content() const;
    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard

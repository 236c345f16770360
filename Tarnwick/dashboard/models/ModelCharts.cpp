#include "dashboard/models/ModelCharts.h"

#include "dashboard/chart/ChartView.h"
#include "design/TarnwickPalette.h"

namespace tarnwick::dashboard {
namespace {

ui::Gradient fadeDown(const design::Color& color, double opacity)
{
    return {{{color.opacity(opacity), 0}, {color.opacity(0), 1}}, ui::UnitPoint::top, ui::UnitPoint::bottom};
}

} // namespace

chart::ChartContent DailyWorthChart::content() const
{
    const auto palette = design::TarnwickPalette::resolve(scheme);
    std::vector<chart::ChartPoint> worth;
    worth.reserve(points.size());
    for (const auto& p : points)
        worth.push_back({p.date, p.dailyAPI()});
    chart::ChartContent c;
    c.marks.push_back(chart::AreaMark{worth, fadeDown(palette.valueViolet, 0.3), chart::Interpolation::monotone});
    c.marks.push_back(chart::LineMark{
        worth, palette.valueViolet, {.lineWidth = 2, .cap = ui::StrokeStyle::Cap::round}, chart::Interpolation::monotone});
    c.valueAxis = {.visible = true,
                   .desiredCount = 3,
                   .grid = chart::GridLines{palette.divider, {.lineWidth = 1, .dash = {2, 3}}},
                   .labelPaint = palette.tertiary,
                   .label = chart::compactMoneyAxisLabel};
    c.dateAxis = {.visible = true, .desiredCount = 6, .labelPaint = palette.tertiary};
    return c;
}

ui::View DailyWorthChart::body(ui::Context&) const
{
    return chart::chartView(content());
}

chart::ChartContent ModelSparkline::content() const
{
    const auto palette = design::TarnwickPalette::resolve(scheme);
    std::vector<chart::ChartPoint> tokens;
    tokens.reserve(points.size());
    for (const auto& p : points)
        tokens.push_back({p.date, static_cast<double>(p.tokens)});
    chart::ChartContent c;
    c.marks.push_back(chart::AreaMark{tokens, fadeDown(accent, 0.28), chart::Interpolation::catmullRom});
    c.marks.push_back(
        chart::LineMark{tokens, accent, {.lineWidth = 2, .cap = ui::StrokeStyle::Cap::round}, chart::Interpolation::catmullRom});
    c.valueAxis = {.visible = false, .desiredCount = 4};
    c.dateAxis = {.visible = true, .desiredCount = 4, .labelPaint = palette.tertiary};
    return c;
}

ui::View ModelSparkline::body(ui::Context&) const
{
    return chart::chartView(content());
}

} // namespace tarnwick::dashboard

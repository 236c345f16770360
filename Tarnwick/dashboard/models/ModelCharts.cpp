#include "dashboard/models/ModelCharts.h"

#include "analytics/SpokenFigures.h"
#include "analytics/TarnwickFormat.h"
#include "dashboard/chart/ChartView.h"
#include "dashboard/chart/SpokenSeries.h"
#include "design/TarnwickPalette.h"
#include "ui/Views.h"

#include <algorithm>
#include <cstdint>

namespace tarnwick::dashboard {
namespace {

ui::Gradient fadeDown(const design::Color& color, double opacity)
{
    return {{{color.opacity(opacity), 0}, {color.opacity(0), 1}}, ui::UnitPoint::top, ui::UnitPoint::bottom};
}

std::string spokenDate(const analytics::DailyValuePoint& point)
{
    return analytics::TarnwickFormat::withTemplate(point.date, "EEEEMMMMd");
}

std::string spokenRange(const std::vector<analytics::DailyValuePoint>& points)
{
    return analytics::TarnwickFormat::dateRange(points.front().date, points.back().date);
}

// The highlighted day: a rule through it and a point on the line.
void markDay(chart::ChartContent& c, const analytics::DailyValuePoint& point, double value, const design::Color& color,
             const design::TarnwickPalette& palette)
{
    c.marks.push_back(chart::RuleMark{point.date, palette.secondary.opacity(0.5), {.lineWidth = 1, .dash = {2, 2}}});
    c.marks.push_back(chart::PointMark{{point.date, value}, color, 45});
}

template <class Chart> ui::View spokenChart(const Chart& owner)
{
    std::vector<std::string> days;
    days.reserve(owner.points.size());
    for (const auto& point : owner.points)
        days.push_back(Chart::spokenDay(point));
    return ui::component(chart::SpokenSeries{
        .label = Chart::accessibilityLabel,
        .summary = Chart::spokenSummary(owner.points),
        .days = std::move(days),
        .chart = [owner](std::optional<std::size_t> highlighted) { return chart::chartView(owner.content(highlighted)); },
    });
}

} // namespace

std::string DailyWorthChart::spokenSummary(const std::vector<analytics::DailyValuePoint>& points)
{
    if (points.empty())
        return "No days";
    double total = 0;
    for (const auto& p : points)
        total += p.dailyAPI();
    const auto top = std::max_element(points.begin(), points.end(),
                                      [](const auto& a, const auto& b) { return a.dailyAPI() < b.dailyAPI(); });
    return analytics::SpokenFigures::joined(
        {spokenRange(points), analytics::SpokenFigures::money(total, true) + " worth in all",
         "most on " + spokenDate(*top) + ", " + analytics::SpokenFigures::money(top->dailyAPI(), true)});
}

std::string DailyWorthChart::spokenDay(const analytics::DailyValuePoint& point)
{
    return analytics::SpokenFigures::joined(
        {spokenDate(point), analytics::SpokenFigures::money(point.dailyAPI(), true) + " worth"});
}

std::string ModelSparkline::spokenSummary(const std::vector<analytics::DailyValuePoint>& points)
{
    if (points.empty())
        return "No days";
    std::uint64_t total = 0;
    for (const auto& p : points)
        total += p.tokens;
    return analytics::SpokenFigures::joined({spokenRange(points), analytics::SpokenFigures::tokens(total) + " in all"});
}

std::string ModelSparkline::spokenDay(const analytics::DailyValuePoint& point)
{
    return analytics::SpokenFigures::joined({spokenDate(point), analytics::SpokenFigures::tokens(point.tokens)});
}

chart::ChartContent DailyWorthChart::content(std::optional<std::size_t> highlighted) const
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
    if (highlighted && *highlighted < points.size())
        markDay(c, points[*highlighted], points[*highlighted].dailyAPI(), palette.valueViolet, palette);
    return c;
}

ui::View DailyWorthChart::body(ui::Context&) const
{
    return spokenChart(*this);
}

chart::ChartContent ModelSparkline::content(std::optional<std::size_t> highlighted) const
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
    if (highlighted && *highlighted < points.size())
        markDay(c, points[*highlighted], static_cast<double>(points[*highlighted].tokens), accent, palette);
    return c;
}

ui::View ModelSparkline::body(ui::Context&) const
{
    return spokenChart(*this);
}

} // namespace tarnwick::dashboard

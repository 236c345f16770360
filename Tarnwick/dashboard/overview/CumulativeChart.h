#pragma once

// The overview's main chart: the running worth of recorded usage at pay-per-use prices against
// the running cost of the plans over the period's days, with a hover rule, dots and a tooltip on
// the nearest day; and the two-entry legend shown beside the card's title.
#include "analytics/DailyValuePoint.h"
#include "analytics/DashboardSnapshot.h"
#include "dashboard/chart/ChartView.h"
#include "design/TarnwickPalette.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <QPointF>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::dashboard {

class CumulativeChart
{
public:
    static constexpr const char* accessibilityLabel = "Cumulative \u00E0 la carte worth compared with plan cost";

    // Keeps the snapshot's daily points and chart identity, the only members it reads.
    explicit CumulativeChart(const analytics::DashboardSnapshot& snapshot);
    CumulativeChart(std::vector<analytics::DailyValuePoint> daily, std::string chartIdentity);

    // The larger end value of the period (last worth or last plan cost); 1 when that is below 1,
    // not a number, or there are no points.
    static double maximum(const std::vector<analytics::DailyValuePoint>& daily);
    // The point closest in time to the date; of two equally close points the earlier. None
    // without points.
    static std::optional<std::size_t> nearestPoint(const std::vector<analytics::DailyValuePoint>& daily,
                                                   platform::Date date);
    // What the chart draws, without hover marks: worth area, worth line and plan line over the
    // value domain 0…maximum × 1.08.
    chart::ChartContent content(const design::TarnwickPalette& palette, design::ColorScheme scheme,
                                const std::optional<analytics::DailyValuePoint>& hover) const;
    // The day under a pointer location in the chart's coordinates; none when the geometry has no
    // plot or dates, or there are no points.
    std::optional<analytics::DailyValuePoint> pointAt(const QPointF& location, const chart::ChartGeometry& geometry) const;
    // This chart's point of the same day as the given one (its figures for this filter and range);
    // none when that day is not among its points.
    std::optional<analytics::DailyValuePoint> sameDay(const std::optional<analytics::DailyValuePoint>& point) const;

    // The chart read as data: its period, the worth and the plan cost at its end; and one day's
    // figures, read when that day is highlighted.
    std::string accessibilitySummary() const;
    static std::string spokenPoint(const analytics::DailyValuePoint& point);

    const std::vector<analytics::DailyValuePoint>& daily() const { return m_daily; }
    const std::string& chartIdentity() const { return m_identity; }

    ui::View body(ui::Context& context) const;

private:
    std::vector<analytics::DailyValuePoint> m_daily;
    std::string m_identity;
};

ui::View cumulativeChart(const analytics::DashboardSnapshot& snapshot);

// What the chart draws over itself for the pointer: the hovered day's rule, dots and tooltip, and
// the layer tracking the pointer. Holds the hovered point, so a pointer move rebuilds this alone;
// other points (another filter or range) show the same day's figures, or nothing when the day is
// not among them. It is the chart's accessibility element and takes focus: Left and Right move the
// highlighted day, whose figures follow the summary in the element's value. The highlight goes when
// focus leaves.
struct CumulativeChartHover
{
    std::shared_ptr<const CumulativeChart> owner; // its daily points
    std::shared_ptr<chart::ChartGeometryCache> base; // of what the chart under it draws

    ui::View body(ui::Context& context) const;
};

// The hovered day's date, worth and plan cost, and by how much the worth is ahead when it is.
struct ChartTooltip
{
    analytics::DailyValuePoint point;

    ui::View body(ui::Context& context) const;
};

// "À la carte worth" and "Plan cost", each with its colour dot.
struct ChartLegend
{
    ui::View body(ui::Context& context) const;
};

ui::View chartLegend();

} // namespace tarnwick::dashboard

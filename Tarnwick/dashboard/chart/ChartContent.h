#pragma once

// What a chart shows: marks over a date axis and a value axis, and how its axes look. A plain
// value built afresh for every draw; ChartView draws it.
#include "dashboard/chart/ChartPath.h"
#include "platform/clock/Date.h"
#include "ui/Paint.h"
#include "ui/StrokeStyle.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tarnwick::dashboard::chart {

struct ChartPoint
{
    platform::Date date;
    double value = 0;
};

// The region from zero up to the series; a gradient fill spans the plot's height.
struct AreaMark
{
    std::vector<ChartPoint> points;
    ui::Paint fill;
    Interpolation interpolation = Interpolation::linear;
};

struct LineMark
{
    std::vector<ChartPoint> points;
    ui::Paint stroke;
    ui::StrokeStyle style;
    Interpolation interpolation = Interpolation::linear;
};

// A vertical line over the plot's whole height.
struct RuleMark
{
    platform::Date date;
    ui::Paint stroke;
    ui::StrokeStyle style;
};

// A filled circle whose area in square points is the symbol size.
struct PointMark
{
    ChartPoint point;
    ui::Paint fill;
    double symbolSize = 30;
};

using ChartMark = std::variant<AreaMark, LineMark, RuleMark, PointMark>;

struct GridLines
{
    ui::Paint paint;
    ui::StrokeStyle style;
};

// The value axis, at the plot's leading edge.
struct ValueAxis
{
    bool visible = true;
    int desiredCount = 5;
    std::optional<GridLines> grid;
    ui::Paint labelPaint;
    // The label of a mark's value; absent: the value written plainly.
    std::function<std::string(double)> label;
};

// The date axis, under the plot: labels only, abbreviated month and day.
struct DateAxis
{
    bool visible = true;
    int desiredCount = 5;
    ui::Paint labelPaint;
};

struct ChartContent
{
    std::vector<ChartMark> marks; // drawn in order, later ones in front
    // Absent: from zero (or the lowest value below it) up to the next round value above the highest.
    std::optional<std::pair<double, double>> valueDomain;
    ValueAxis valueAxis;
    DateAxis dateAxis;
};

} // namespace tarnwick::dashboard::chart

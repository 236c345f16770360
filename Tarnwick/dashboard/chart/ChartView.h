#pragma once

// A chart drawn through the view layer: the value axis with its labels and grid lines at the
// leading edge, the date labels under the plot, and the marks in the plot frame, each mark one
// path view, so charts record into the display list and render in previews.
#include "dashboard/chart/ChartContent.h"
#include "dashboard/chart/ChartScale.h"
#include "dashboard/chart/ChartTicks.h"
#include "ui/View.h"

#include <QRectF>
#include <QSizeF>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarnwick::dashboard::chart {

// Where a chart of a given size draws: its plot frame in the chart's own coordinates, the scales
// onto that frame and the axis marks that are shown.
struct ChartGeometry
{
    static constexpr double labelFontSize = 10;

    QRectF plot;
    DateScale dates;
    LinearScale values;
    std::vector<double> valueTicks;
    std::vector<std::string> valueLabels;
    std::vector<DateTick> dateTicks; // those whose labels fit side by side

    // The date under a position measured from the plot frame's leading edge; none outside the
    // plot or without a date domain.
    std::optional<platform::Date> date(double xFromPlotLeading) const;
    bool hasDates = false;
};

// The frame and scales of the content in a chart of the size. Measures label texts, so it needs
// a QGuiApplication.
ChartGeometry chartGeometry(const ChartContent& content, QSizeF size);

// The chart at the size it is offered. `overlay`, when given, is laid over the whole chart at its
// size and built from the chart's geometry (hover tracking, tooltips).
ui::View chartView(ChartContent content, std::function<ui::View(const ChartGeometry&)> overlay = {});

// Marks laid over a chart of `base` at the same size (hover marks that change while the chart
// stays), each at its own extent: a rule as wide as its stroke over the plot's height, a point as
// its dot; other marks span the plot. `overlay` as in chartView.
ui::View chartMarksLayer(std::shared_ptr<const ChartContent> base, std::vector<ChartMark> marks,
                         std::function<ui::View(const ChartGeometry&)> overlay = {});

} // namespace tarnwick::dashboard::chart

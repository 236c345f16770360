// The cumulative chart: its value domain, the day picked under the pointer, what it draws and
// its tooltip.
#include "analytics/DashboardCalendar.h"
#include "analytics/TarnwickFormat.h"
#include "dashboard/chart/ChartView.h"
#include "dashboard/models/ModelCharts.h"
#include "dashboard/overview/ActivityHeatmap.h"
#include "dashboard/overview/CumulativeChart.h"
#include "design/QtConversion.h"
#include "design/TarnwickPalette.h"
#include "ui/RenderToImage.h"
#include "ui/Scene.h"
#include "ui/TestApplication.h"
#include "ui/Views.h"
#include "ui/paint/DisplayListDamage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace tarnwick::dashboard {
namespace {

using analytics::DailyValuePoint;
using design::ColorScheme;
using design::TarnwickPalette;

// Consecutive days from 2026-03-01 with the given end-of-day running totals.
std::vector<DailyValuePoint> days(const std::vector<std::pair<double, double>>& totals)
{
    std::vector<DailyValuePoint> points;
    const auto first = analytics::DashboardCalendar::dayNumber(*analytics::TarnwickFormat::dayDate("2026-03-01"));
    for (std::size_t i = 0; i < totals.size(); ++i) {
        DailyValuePoint p;
        p.date = analytics::DashboardCalendar::dayStart(first + static_cast<std::int64_t>(i));
        p.day = analytics::DashboardCalendar::dayKey(first + static_cast<std::int64_t>(i));
        p.cumulativeAPI = totals[i].first;
        p.cumulativePlan = totals[i].second;
        points.push_back(p);
    }
    return points;
}

std::vector<std::string> texts(const ui::DisplayList& list)
{
    std::vector<std::string> result;
    for (const auto& t : list.texts())
        result.push_back(t.text);
    return result;
}

class CumulativeChartTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ui::testApplication(); }
};

TEST_F(CumulativeChartTest, maximumAndValueDomain)
{
    struct Case
    {
        std::vector<std::pair<double, double>> totals;
        double maximum;
    };
    const Case cases[] = {
        {{}, 1},
        {{{0.2, 0.1}, {0.5, 0.3}}, 1},
        {{{NAN, 0.4}}, 1},
        {{{5, 3000}, {1000, 400}}, 1000},
        {{{10, 20}, {30, 45.5}}, 45.5},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(CumulativeChart::maximum(days(c.totals)), c.maximum) << c.totals.size();

    const CumulativeChart chart(days({{12, 100}, {1000, 400}}), "Both|7D|2026-03-01|2026-03-02");
    const auto content = chart.content(TarnwickPalette::light(), ColorScheme::light, std::nullopt);
    ASSERT_TRUE(content.valueDomain);
    EXPECT_DOUBLE_EQ(content.valueDomain->first, 0);
    EXPECT_DOUBLE_EQ(content.valueDomain->second, 1080);
    const CumulativeChart empty({}, "Both|7D|2026-03-01|2026-03-01");
    EXPECT_DOUBLE_EQ(empty.content(TarnwickPalette::light(), ColorScheme::light, std::nullopt).valueDomain->second, 1.08);
}

TEST_F(CumulativeChartTest, theNearestDayWinsAndTheEarlierOnATie)
{
    const auto points = days({{1, 1}, {2, 2}, {3, 3}});
    const auto noon = [&](std::size_t i) { return points[i].date.adding(12 * 3600); };
    EXPECT_EQ(CumulativeChart::nearestPoint(points, points[0].date.adding(-86400)), 0u);
    EXPECT_EQ(CumulativeChart::nearestPoint(points, noon(0)), 0u); // exactly halfway: the earlier day
    EXPECT_EQ(CumulativeChart::nearestPoint(points, noon(0).adding(1)), 1u);
    EXPECT_EQ(CumulativeChart::nearestPoint(points, noon(1)), 1u);
    EXPECT_EQ(CumulativeChart::nearestPoint(points, points[2].date.adding(1e7)), 2u);
    EXPECT_EQ(CumulativeChart::nearestPoint({}, points[0].date), std::nullopt);

    // Pointer locations in the chart's coordinates: measured from the plot frame's leading edge.
    const CumulativeChart chart(points, "id");
    const auto g = chart::chartGeometry(chart.content(TarnwickPalette::light(), ColorScheme::light, std::nullopt),
                                        QSizeF(400, 200));
    const double step = g.plot.width() / 2;
    EXPECT_EQ(chart.pointAt({g.plot.left(), 50}, g)->day, "2026-03-01");
    EXPECT_EQ(chart.pointAt({g.plot.left() + step / 2, 50}, g)->day, "2026-03-01");
    EXPECT_EQ(chart.pointAt({g.plot.left() + step * 0.6, 50}, g)->day, "2026-03-02");
    EXPECT_EQ(chart.pointAt({g.plot.right(), 50}, g)->day, "2026-03-03");
    // Over the value labels, left of the plot, no date comes back.
    EXPECT_EQ(chart.pointAt({g.plot.left() - 5, 50}, g), std::nullopt);
    const CumulativeChart empty({}, "id");
    EXPECT_EQ(empty.pointAt({g.plot.center()}, g), std::nullopt);
}

TEST_F(CumulativeChartTest, drawsAreaLinesDashedGridAndMoneyLabels)
{
    const CumulativeChart chart(days({{12, 100}, {300, 250}, {1000, 400}}), "id");
    const auto rendered = ui::renderToDisplayList(ui::component(chart).frame({.width = 480, .height = 220}));
    const auto shown = texts(rendered.list);
    for (const char* label : {"$0", "$250", "$500", "$750", "$1.0K", "Mar 1", "Mar 2"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), label), shown.end()) << label;

    const auto palette = TarnwickPalette::light();
    int grid = 0;
    std::vector<const ui::StrokeOp*> lines;
    for (const auto& [op, drawn] : rendered.list.drawnOf<ui::StrokeOp>()) {
        if (op->style.dash == std::vector<double>{2, 3} && op->paint == ui::Paint(palette.divider))
            ++grid;
        else
            lines.push_back(op);
    }
    EXPECT_EQ(grid, 5);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->paint, ui::Paint(palette.valueViolet));
    EXPECT_DOUBLE_EQ(lines[0]->style.lineWidth, 2.4);
    EXPECT_EQ(lines[0]->style.join, ui::StrokeStyle::Join::round);
    EXPECT_EQ(lines[1]->paint, ui::Paint(palette.planGold));
    EXPECT_EQ(lines[1]->style.join, ui::StrokeStyle::Join::miter);
    EXPECT_EQ(lines[1]->style.cap, ui::StrokeStyle::Cap::round);
    // The worth area fades from violet at the top to clear.
    const auto fills = rendered.list.drawnOf<ui::FillOp>();
    ASSERT_EQ(fills.size(), 1u);
    const auto* gradient = fills[0].first->paint.gradient();
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->stops.front().color, palette.valueViolet.opacity(0.14));
    EXPECT_EQ(gradient->stops.back().color.alpha, 0);
    EXPECT_EQ(gradient->start, ui::UnitPoint::top);
}

TEST_F(CumulativeChartTest, tooltipShowsTheLeadOnlyWhenAhead)
{
    const auto points = days({{1500, 1234.6}, {400, 400}});
    const auto ahead = texts(ui::renderToDisplayList(ui::component(ChartTooltip{points[0]})).list);
    EXPECT_EQ(ahead, (std::vector<std::string>{"Mar 1, 2026", "\u00C0 la carte", "$1,500", "Your plan", "$1,235",
                                                "You're ahead by", "$265"}));
    const auto level = ui::renderToDisplayList(ui::component(ChartTooltip{points[1]}));
    EXPECT_EQ(texts(level.list), (std::vector<std::string>{"Mar 2, 2026", "\u00C0 la carte", "$400", "Your plan", "$400"}));
    EXPECT_DOUBLE_EQ(level.size.width(), 196);
    // No hairline either: the only fills are the box and the two dots.
    EXPECT_EQ(level.list.drawnOf<ui::FillOp>().size(), 3u);
}

TEST_F(CumulativeChartTest, legendNamesBothSeries)
{
    const auto legend = ui::renderToDisplayList(chartLegend().colorScheme(ColorScheme::dark));
    EXPECT_EQ(texts(legend.list), (std::vector<std::string>{"\u00C0 la carte worth", "Plan cost"}));
    const auto dots = legend.list.drawnOf<ui::FillOp>();
    ASSERT_EQ(dots.size(), 2u);
    EXPECT_EQ(dots[0].first->paint, ui::Paint(TarnwickPalette::dark().valueViolet));
    EXPECT_EQ(dots[1].first->paint, ui::Paint(TarnwickPalette::dark().planGold));
    EXPECT_DOUBLE_EQ(dots[0].second.bounds.width(), 8);
}

TEST_F(CumulativeChartTest, modelChartsUseTheirInterpolationsAndAxes)
{
    auto points = days({{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});
    // A model without records in the week: a flat line at zero.
    const ModelSparkline sparkline{ColorScheme::light, points, TarnwickPalette::light().secondary};
    const auto flat = ui::renderToDisplayList(ui::component(sparkline).frame({.width = 300, .height = 96}));
    const auto strokes = flat.list.drawnOf<ui::StrokeOp>();
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].first->shape.pathIn(strokes[0].first->rect).boundingRect().height(), 0);
    for (const auto& t : flat.list.texts())
        EXPECT_EQ(t.text.rfind("Mar ", 0), 0u) << t.text; // dates only, no value axis
    EXPECT_EQ(sparkline.content().marks.size(), 2u);
    EXPECT_EQ(std::get<chart::LineMark>(sparkline.content().marks[1]).interpolation, chart::Interpolation::catmullRom);

    points[3].codexAPI = 2500;
    points[5].claudeAPI = 12'600;
    const DailyWorthChart worth{ColorScheme::dark, points};
    EXPECT_EQ(std::get<chart::AreaMark>(worth.content().marks[0]).interpolation, chart::Interpolation::monotone);
    const auto shown = texts(ui::renderToDisplayList(ui::component(worth).frame({.width = 360, .height = 150})).list);
    for (const char* label : {"$0", "$10K"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), label), shown.end()) << label;
    // Over no points it draws no marks.
    const auto none = ui::renderToDisplayList(ui::component(DailyWorthChart{ColorScheme::dark, {}}).frame({.width = 360, .height = 150}));
    for (const auto& [op, drawn] : none.list.drawnOf<ui::StrokeOp>())
        EXPECT_FALSE(op->style.dash.empty()); // grid lines only
    EXPECT_TRUE(none.list.drawnOf<ui::FillOp>().empty());
}

// A long daily worth is drawn as one image made on the device's pixels: at 1× and 2×, and off
// the pixel grid, its line and area lie where the chart's scales put them.
TEST_F(CumulativeChartTest, aLongDailyWorthIsOneImageOnTheDevicesPixels)
{
    std::vector<DailyValuePoint> points = days(std::vector<std::pair<double, double>>(400, {0, 0}));
    for (auto& p : points)
        p.codexAPI = 610;
    const DailyWorthChart worth{ColorScheme::dark, points};
    const QSizeF size(401.5, 150);
    const auto list = ui::renderToDisplayList(ui::component(worth).frame({.width = size.width(), .height = size.height()}));
    const auto images = list.list.drawnOf<ui::ImageOp>();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_TRUE(images[0].first->source);
    for (const auto& [op, drawn] : list.list.drawnOf<ui::StrokeOp>())
        EXPECT_FALSE(op->style.dash.empty()); // grid lines only
    EXPECT_TRUE(list.list.drawnOf<ui::FillOp>().empty());

    const auto g = chart::chartGeometry(worth.content(), size);
    const double lineY = g.values.position(610);
    for (double tick : g.valueTicks)
        ASSERT_GT(std::fabs(g.values.position(tick) - lineY), 6) << "a grid line next to the line";
    const auto palette = TarnwickPalette::dark();
    const QRgb violet = design::toQColor(palette.valueViolet).rgba();
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const QImage image =
            ui::renderToImage(ui::component(worth).frame({.width = size.width(), .height = size.height()}), scale)
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const int x = int(g.plot.center().x() * scale);
        const auto at = [&](double y) { return image.pixel(x, int(std::floor(y * scale))); };
        // The line, two points wide, in its opaque colour.
        EXPECT_EQ(qAlpha(at(lineY)), 255);
        EXPECT_NEAR(qRed(at(lineY)), qRed(violet), 2);
        EXPECT_NEAR(qBlue(at(lineY)), qBlue(violet), 2);
        // Nothing above it; the area under it fades from 30% at the plot's top to nothing at its bottom.
        EXPECT_EQ(qAlpha(at(lineY - 1 - 2 / scale)), 0);
        const double areaY = lineY + 1 + 3 / scale;
        const double fade = 0.3 * (1 - (std::floor(areaY * scale) + 0.5 - g.plot.top() * scale) / (g.plot.height() * scale));
        EXPECT_NEAR(qAlpha(at(areaY)), 255 * fade, 3);
        EXPECT_EQ(qAlpha(at(g.plot.bottom() + 2.5 / scale)), 0);
    }
}

TEST_F(CumulativeChartTest, readsAsDataAndTheArrowsReadEachDay)
{
    ui::Scene scene(ui::Scene::Options{.instantAnimations = true});
    scene.setContent(ui::component(CumulativeChart(days({{12, 100}, {300, 250}, {1250, 400}}), "id")));
    scene.setContainerSize({480, 220});
    scene.update();
    const auto element = [&] {
        const auto elements = scene.accessibilityElements();
        return elements.empty() ? ui::AccessibilityElement{} : elements[0];
    };
    EXPECT_EQ(scene.accessibilityElements().size(), 1u); // the axis labels are not read on their own
    EXPECT_EQ(element().label, CumulativeChart::accessibilityLabel);
    EXPECT_EQ(element().frame, QRectF(0, 0, 480, 220));
    const std::string period = analytics::TarnwickFormat::dateRange(
        *analytics::TarnwickFormat::dayDate("2026-03-01"), *analytics::TarnwickFormat::dayDate("2026-03-03"));
    const std::string summary = period + ", worth 1.2 thousand dollars, plan cost 400 dollars";
    EXPECT_EQ(element().value, summary);
    // Read as a chart, whose description is what a screen reader speaks.
    EXPECT_TRUE(ui::hasTrait(element().traits, ui::AccessibilityTraits::chart));
    EXPECT_EQ(element().hint, summary);

    // Focused, the arrows walk the days from the last one; the summary stays first.
    ASSERT_TRUE(scene.moveFocus(true));
    EXPECT_TRUE(element().focused);
    const struct
    {
        int key;
        std::string day;
    } steps[] = {
        {Qt::Key_Right, "Tuesday, March 3, worth 1.2 thousand dollars, plan cost 400 dollars"},
        {Qt::Key_Left, "Monday, March 2, worth 300 dollars, plan cost 250 dollars"},
        {Qt::Key_Left, "Sunday, March 1, worth 12 dollars, plan cost 100 dollars"},
        {Qt::Key_Left, "Sunday, March 1, worth 12 dollars, plan cost 100 dollars"},
        // Home and End go to the ends, and the page around stays where it is.
        {Qt::Key_End, "Tuesday, March 3, worth 1.2 thousand dollars, plan cost 400 dollars"},
        {Qt::Key_Home, "Sunday, March 1, worth 12 dollars, plan cost 100 dollars"},
    };
    std::pair<ui::Identity, std::string> lastDay;
    for (const auto& step : steps) {
        EXPECT_TRUE(scene.keyPressed(step.key, Qt::NoModifier));
        scene.update();
        EXPECT_EQ(element().value, summary + ". " + step.day);
        EXPECT_EQ(element().hint, step.day + ". " + summary);
        // The day is the one element inside (not the tooltip's texts), and holds the focus a screen
        // reader follows.
        const auto elements = scene.accessibilityElements();
        ASSERT_EQ(elements.size(), 2u);
        EXPECT_EQ(elements[1].label, step.day);
        EXPECT_EQ(elements[1].parent, 0u);
        EXPECT_TRUE(elements[1].focused);
        EXPECT_FALSE(elements[0].focused);
        // Each day is an element of its own, so a screen reader hears a focus change.
        EXPECT_EQ(elements[1].identity == lastDay.first, lastDay.second == step.day) << step.day;
        lastDay = {elements[1].identity, step.day};
    }
    // The highlighted day shows as the pointer's would.
    EXPECT_TRUE(scene.displayList().text("Sun, Mar 1") || scene.displayList().text("Mar 1"));
}

// A chart built again from the same points draws items with the same fingerprints (its paths
// and its image of the long series are made anew), so a rebuild repaints none of it; a changed
// day changes the image's.
TEST_F(CumulativeChartTest, aChartBuiltAgainFromTheSameDaysKeepsItsFingerprints)
{
    std::vector<DailyValuePoint> points = days(std::vector<std::pair<double, double>>(400, {0, 0}));
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i].codexAPI = 100 + double(i % 7) * 30;
    const auto fingerprints = [](const std::vector<DailyValuePoint>& shown) {
        const auto list = ui::renderToDisplayList(
            ui::component(DailyWorthChart{ColorScheme::dark, shown}).frame({.width = 401.5, .height = 150}));
        std::vector<std::uint64_t> all;
        for (const auto& item : ui::paintedItems(list.list))
            all.push_back(item.fingerprint);
        return all;
    };
    const auto first = fingerprints(points);
    EXPECT_EQ(fingerprints(points), first);
    points[200].codexAPI += 50;
    EXPECT_NE(fingerprints(points), first);
}

// A focused chart's ring goes around its axis labels (and the heatmap's around its weekday labels),
// never through them.
TEST_F(CumulativeChartTest, theFocusRingRunsClearOfTheAxisLabels)
{
    std::vector<analytics::HeatmapDay> heat;
    for (const auto& point : days(std::vector<std::pair<double, double>>(84, {1, 1}))) {
        analytics::HeatmapDay day;
        day.date = point.date;
        day.day = point.day;
        day.tokens = 1000;
        day.intensity = 0.5;
        heat.push_back(day);
    }
    auto daily = days({{12, 100}, {300, 250}, {1250, 400}});
    for (auto& point : daily)
        point.codexAPI = point.cumulativeAPI;
    const struct
    {
        const char* name;
        ui::View chart;
        QSizeF size;
    } charts[] = {
        {"worth", ui::component(CumulativeChart(days({{12, 100}, {300, 250}, {1250, 400}}), "id")), {480, 220}},
        {"heatmap", activityHeatmap(heat), {600, 140}},
        {"daily worth", ui::component(DailyWorthChart{ColorScheme::light, daily}), {480, 150}},
    };
    for (const auto& c : charts) {
        SCOPED_TRACE(c.name);
        ui::Scene scene(ui::Scene::Options{.instantAnimations = true});
        // Room around the chart, as its card gives it.
        scene.setContent(c.chart.frame({.width = c.size.width(), .height = c.size.height()}).padding(14));
        scene.setContainerSize(c.size + QSizeF(28, 28));
        scene.update();
        const auto before = scene.displayList().drawnOf<ui::StrokeOp>().size();
        ASSERT_TRUE(scene.moveFocus(true));
        scene.update();
        const auto strokes = scene.displayList().drawnOf<ui::StrokeOp>();
        ASSERT_GT(strokes.size(), before);
        // The ring is the stroke around everything else.
        QRectF ring;
        for (const auto& [op, item] : strokes)
            if (item.bounds.width() * item.bounds.height() > ring.width() * ring.height())
                ring = item.bounds;
        const auto labels = scene.displayList().texts();
        ASSERT_FALSE(labels.empty());
        // Inside the ring, or wholly outside its stroke (the heatmap's month labels sit below it).
        for (const auto& label : labels)
            EXPECT_TRUE(ring.adjusted(3, 3, -3, -3).contains(label.frame) || !ring.adjusted(-1, -1, 1, 1).intersects(label.frame))
                << label.text << " at " << label.frame.x() << "," << label.frame.y() << " " << label.frame.width()
                << "x" << label.frame.height() << " ring " << ring.x() << "," << ring.y() << " " << ring.width()
                << "x" << ring.height();
    }
}

} // namespace
} // namespace tarnwick::dashboard

// Pointer and keys over hosted charts: the cumulative chart's rule, dots and tooltip, which follow
// the day across a replacement of the chart and never outlive it; the heatmap's lens, glow and
// tooltip.
#include "analytics/DashboardCalendar.h"
#include "analytics/TarnwickFormat.h"
#include "dashboard/overview/ActivityHeatmap.h"
#include "dashboard/overview/CumulativeChart.h"
#include "design/TarnwickPalette.h"
#include "ui/Scene.h"
#include "ui/TestApplication.h"
#include "ui/Views.h"
#include "fakes/FakeClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tarnwick::dashboard {
namespace {

using analytics::DailyValuePoint;
using analytics::HeatmapDay;
namespace Calendar = analytics::DashboardCalendar;

const Calendar::DayNumber march1 = Calendar::dayNumber(*analytics::TarnwickFormat::dayDate("2026-03-01"));

std::vector<DailyValuePoint> daily(int count, double worthPerDay)
{
    std::vector<DailyValuePoint> points;
    for (int i = 0; i < count; ++i) {
        DailyValuePoint p;
        p.date = Calendar::dayStart(march1 + i);
        p.day = Calendar::dayKey(march1 + i);
        p.cumulativeAPI = worthPerDay * (i + 1);
        p.cumulativePlan = 10.0 * (i + 1);
        points.push_back(p);
    }
    return points;
}

std::vector<HeatmapDay> heatmapDays(int count)
{
    std::vector<HeatmapDay> days;
    for (int i = 0; i < count; ++i) {
        HeatmapDay d;
        d.date = Calendar::dayStart(march1 + i);
        d.day = Calendar::dayKey(march1 + i);
        d.tokens = i % 4 == 3 ? 0 : 10'000u * static_cast<unsigned>(i + 1);
        d.apiEquivalent = i;
        d.intensity = d.tokens == 0 ? 0 : 0.5;
        days.push_back(d);
    }
    return days;
}

class ChartHover : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ui::testApplication(); }

    void host(const ui::View& view, QSizeF size)
    {
        scene.setContainerSize(size);
        scene.setContent(view);
        scene.update();
    }
    void move(QPointF at)
    {
        scene.pointerMoved(at);
        scene.update();
    }
    void leave()
    {
        scene.pointerExited();
        scene.update();
    }
    bool shows(const std::string& text) { return scene.displayList().text(text).has_value(); }
    int dashedRules()
    {
        int count = 0;
        for (const auto& [op, drawn] : scene.displayList().drawnOf<ui::StrokeOp>())
            count += op->style.dash == std::vector<double>{2, 2} ? 1 : 0;
        return count;
    }

    ui::Scene scene{ui::Scene::Options{nullptr, true}};
};

TEST_F(ChartHover, pointerShowsTheNearestDayAndLeavingClearsIt)
{
    const CumulativeChart chart(daily(5, 25), "Both|7D|2026-03-01|2026-03-05");
    const QSizeF size(480, 220);
    host(ui::component(chart), size);
    const auto g = chart::chartGeometry(
        chart.content(design::TarnwickPalette::light(), design::ColorScheme::light, std::nullopt), size);
    EXPECT_FALSE(shows("Your plan"));

    move({g.dates.position(Calendar::dayStart(march1 + 1)) + 3, g.plot.center().y()});
    EXPECT_TRUE(shows("Mar 2, 2026"));
    EXPECT_TRUE(shows("You're ahead by"));
    EXPECT_EQ(dashedRules(), 1);
    EXPECT_EQ(scene.displayList().drawnOf<ui::FillOp>().size() >= 3, true);

    move({g.dates.position(Calendar::dayStart(march1 + 3)) - 3, g.plot.center().y()});
    EXPECT_FALSE(shows("Mar 2, 2026"));
    EXPECT_TRUE(shows("Mar 4, 2026"));

    leave();
    EXPECT_FALSE(shows("Mar 4, 2026"));
    EXPECT_FALSE(shows("Your plan"));
    EXPECT_EQ(dashedRules(), 0);
}

TEST_F(ChartHover, aReplacedChartShowsTheHoveredDaysNewFigures)
{
    const QSizeF size(480, 220);
    host(ui::component(CumulativeChart(daily(5, 25), "Both|7D|2026-03-01|2026-03-05")), size);
    const CumulativeChart chart(daily(5, 25), "x");
    const auto g = chart::chartGeometry(
        chart.content(design::TarnwickPalette::light(), design::ColorScheme::light, std::nullopt), size);
    move({g.plot.left() + 1, g.plot.center().y()});
    ASSERT_TRUE(shows("Mar 1, 2026"));
    ASSERT_TRUE(shows("$25"));

    // Another range that holds the day: the same day, with its figures in the new period.
    host(ui::component(CumulativeChart(daily(30, 5), "Both|30D|2026-03-01|2026-03-30")), size);
    EXPECT_TRUE(shows("Mar 1, 2026"));
    EXPECT_TRUE(shows("$5"));
    EXPECT_FALSE(shows("$25"));
}

// A day highlighted by the arrow keys at the end of the period, then another filter whose days
// end earlier: nothing of the highlight is drawn outside the plot, and none of it is left once
// the day is gone or focus leaves.
TEST_F(ChartHover, aHighlightNeverOutlivesItsDayOrTheFocus)
{
    const QSizeF size(480, 220);
    const auto frame = [](ui::View chart) {
        return std::move(chart).frame({.width = 480, .height = 220}).frame({.maxWidth = ui::infinity,
                                                                             .maxHeight = ui::infinity,
                                                                             .alignment = ui::Alignment::topLeading});
    };
    const auto shorter = [] { // the same start, ten days fewer
        auto points = daily(20, 5);
        return CumulativeChart(points, "Codex|30D|2026-03-01|2026-03-20");
    };
    const auto markBounds = [this] {
        std::vector<QRectF> bounds;
        for (const auto& [op, drawn] : scene.displayList().drawnOf<ui::StrokeOp>())
            if (op->style.dash == std::vector<double>{2, 2})
                bounds.push_back(drawn.bounds);
        return bounds;
    };
    host(frame(ui::component(CumulativeChart(daily(30, 25), "Both|30D|2026-03-01|2026-03-30"))), QSizeF(900, 400));
    ASSERT_TRUE(scene.moveFocus(true));
    ASSERT_TRUE(scene.keyPressed(Qt::Key_Left, Qt::NoModifier)); // the last day
    ASSERT_TRUE(scene.keyPressed(Qt::Key_Left, Qt::NoModifier));
    scene.update();
    ASSERT_TRUE(shows("Mar 29, 2026"));
    ASSERT_EQ(markBounds().size(), 1u);

    // Codex's days end on the 20th: the 29th is not among them.
    host(frame(ui::component(shorter())), QSizeF(900, 400));
    EXPECT_FALSE(shows("Mar 29, 2026"));
    EXPECT_TRUE(markBounds().empty());
    for (const auto& [op, drawn] : scene.displayList().drawnOf<ui::FillOp>())
        EXPECT_LE(drawn.bounds.right(), size.width() + 0.5);

    // A day both hold stays, inside the plot; focus leaving takes it away.
    ASSERT_TRUE(scene.keyPressed(Qt::Key_Left, Qt::NoModifier));
    scene.update();
    ASSERT_TRUE(shows("Mar 20, 2026"));
    for (const QRectF& rule : markBounds())
        EXPECT_LE(rule.right(), size.width());
    scene.clearFocus();
    scene.update();
    EXPECT_FALSE(shows("Mar 20, 2026"));
    EXPECT_TRUE(markBounds().empty());
}

TEST_F(ChartHover, heatmapMagnifiesTheHoveredCellAndShowsItsDay)
{
    const QSizeF size(300, 150);
    host(activityHeatmap(heatmapDays(84)).frame({.width = 300, .height = 150}), size);
    const auto g = ActivityHeatmap::geometry(84, QSizeF(300, 150 - 9 - scene.displayList().text("Mar")->frame.height()));

    move(g.cellRect(9).center()); // Tuesday 10 March, row 2: the tooltip sits above the cell
    EXPECT_TRUE(shows("Tue, Mar 10"));
    EXPECT_TRUE(shows("$9 \u00B7 100.0K tokens"));
    const auto tooltip = scene.displayList().text("Tue, Mar 10")->frame;
    EXPECT_LT(tooltip.bottom(), g.cellRect(9).top());
    // The hovered cell is drawn last of the cells, magnified, with its sheen over it.
    std::vector<QRectF> cells;
    for (const auto& [op, drawn] : scene.displayList().drawnOf<ui::FillOp>())
        if (op->shape.kind() == ui::Shape::Kind::roundedRectangle && op->shape.cornerRadius() == 3.5)
            cells.push_back(drawn.bounds);
    ASSERT_EQ(cells.size(), 85u);
    EXPECT_NEAR(cells[83].width(), g.cellWidth * 1.42, 1e-6);
    EXPECT_EQ(cells[83], cells[84]);

    move(g.cellRect(3).center()); // a quiet day in row 3
    EXPECT_TRUE(shows("Quiet day"));
    EXPECT_FALSE(shows("Tue, Mar 10"));

    leave();
    EXPECT_FALSE(shows("Quiet day"));
}

// The lens belongs to a day: new days keep it on that day (another cell), days without it drop
// it, and so does focus leaving the heatmap.
TEST_F(ChartHover, theHeatmapLensFollowsItsDayAndLeavesWithTheFocus)
{
    const auto days = heatmapDays(84);
    const auto later = [] { // a week on: the same days a column to the left, and a new week
        const auto all = heatmapDays(91);
        return std::vector<HeatmapDay>(all.begin() + 7, all.end());
    };
    const auto show = [&](std::vector<HeatmapDay> d) {
        host(activityHeatmap(std::move(d)).frame({.width = 300, .height = 150}), QSizeF(300, 150));
    };
    show(days);
    ASSERT_TRUE(scene.moveFocus(true));
    ASSERT_TRUE(scene.keyPressed(Qt::Key_Left, Qt::NoModifier)); // the latest day
    for (int week = 0; week < 4; ++week) // four weeks before it, mid-grid, where the tooltip is not held in
        ASSERT_TRUE(scene.keyPressed(Qt::Key_Left, Qt::NoModifier));
    scene.update();
    const std::string label = analytics::TarnwickFormat::withPattern(days[55].date, "EEE, MMM d");
    ASSERT_TRUE(shows(label));
    const QRectF before = scene.displayList().text(label)->frame;

    show(later());
    ASSERT_TRUE(shows(label)); // the same day, a column further left
    EXPECT_LT(scene.displayList().text(label)->frame.center().x(), before.center().x());

    show(heatmapDays(20)); // days that end before it
    EXPECT_FALSE(shows(label));
    for (const auto& text : scene.displayList().texts())
        EXPECT_NE(text.text, "Quiet day");

    show(days);
    ASSERT_TRUE(scene.keyPressed(Qt::Key_Left, Qt::NoModifier));
    scene.update();
    const std::string weekBefore = analytics::TarnwickFormat::withPattern(days[48].date, "EEE, MMM d");
    ASSERT_TRUE(shows(weekBefore));
    scene.clearFocus();
    scene.update();
    EXPECT_FALSE(shows(weekBefore));
}

// Moving from an active day to a quiet one, "Quiet day" is drawn in its own colour from the first
// frame, never in the active day's violet.
TEST_F(ChartHover, aQuietDaysTooltipNeverTakesTheActiveDaysColour)
{
    testing::FakeClock clock;
    ui::Scene animated{ui::Scene::Options{&clock}};
    animated.setContainerSize(QSizeF(300, 150));
    animated.setContent(activityHeatmap(heatmapDays(84)).frame({.width = 300, .height = 150}));
    animated.update();
    const auto g = ActivityHeatmap::geometry(84, QSizeF(300, 150 - 9 - animated.displayList().text("Mar")->frame.height()));
    animated.pointerMoved(g.cellRect(9).center());
    animated.update();
    clock.advance(1);
    animated.advance();
    animated.pointerMoved(g.cellRect(11).center()); // index 11 is quiet
    animated.update();
    const auto palette = design::TarnwickPalette::light();
    for (double t = 0; t < 0.3; t += 0.02) {
        SCOPED_TRACE(t);
        const auto quiet = animated.displayList().text("Quiet day");
        ASSERT_TRUE(quiet);
        ASSERT_TRUE(quiet->paint.color());
        EXPECT_EQ(*quiet->paint.color(), palette.tertiary);
        clock.advance(0.02);
        animated.advance();
    }
}

TEST_F(ChartHover, reduceMotionGrowsOnlyTheHoveredCell)
{
    scene.setEnvironment(ui::Environment().with<ui::ReduceMotionKey>(true));
    host(activityHeatmap(heatmapDays(84)).frame({.width = 300, .height = 150}), QSizeF(300, 150));
    const auto g = ActivityHeatmap::geometry(84, QSizeF(300, 150 - 9 - scene.displayList().text("Mar")->frame.height()));
    move(g.cellRect(9).center());
    std::vector<QRectF> cells;
    for (const auto& [op, drawn] : scene.displayList().drawnOf<ui::FillOp>())
        if (op->shape.kind() == ui::Shape::Kind::roundedRectangle && op->shape.cornerRadius() == 3.5)
            cells.push_back(drawn.bounds);
    ASSERT_EQ(cells.size(), 85u);
    EXPECT_NEAR(cells[83].width(), g.cellWidth * 1.06, 1e-6);
    EXPECT_NEAR(cells[8].width(), g.cellWidth, 1e-6); // its neighbour above keeps its size
    EXPECT_FALSE(scene.isAnimating());
}

} // namespace
} // namespace tarnwick::dashboard

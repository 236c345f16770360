// The activity heatmap: cell sizes, the lens, the tooltip's place, labels, colours and the drawn grid.
#include "analytics/DashboardCalendar.h"
#include "analytics/TarnwickFormat.h"
#include "dashboard/overview/ActivityHeatmap.h"
#include "design/TarnwickPalette.h"
#include "ui/RenderToImage.h"
#include "ui/Scene.h"
#include "ui/TestApplication.h"
#include "ui/Views.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace tarnwick::dashboard {
namespace {

using analytics::HeatmapDay;
using design::Color;
using design::ColorScheme;
using design::TarnwickPalette;

// Consecutive days from Sunday 2026-03-01, every third one quiet.
std::vector<HeatmapDay> heatmapDays(std::size_t count)
{
    std::vector<HeatmapDay> days;
    const auto first = analytics::DashboardCalendar::dayNumber(*analytics::TarnwickFormat::dayDate("2026-03-01"));
    for (std::size_t i = 0; i < count; ++i) {
        HeatmapDay d;
        d.date = analytics::DashboardCalendar::dayStart(first + static_cast<std::int64_t>(i));
        d.day = analytics::DashboardCalendar::dayKey(first + static_cast<std::int64_t>(i));
        d.tokens = i % 3 == 2 ? 0 : 1000 * (i + 1);
        d.apiEquivalent = static_cast<double>(i);
        d.intensity = d.tokens == 0 ? 0 : std::sqrt(static_cast<double>(i + 1) / static_cast<double>(count));
        days.push_back(d);
    }
    return days;
}

class ActivityHeatmapTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ui::testApplication(); }
};

TEST_F(ActivityHeatmapTest, cellSizes)
{
    // Twelve weeks in 300 × 150: (300 − 18 − 7 − 4 × 11) ÷ 12 wide, (150 − 24) ÷ 7 high.
    const auto g = ActivityHeatmap::geometry(84, {300, 150});
    EXPECT_EQ(g.weeks, 12);
    EXPECT_DOUBLE_EQ(g.cellWidth, 19.25);
    EXPECT_DOUBLE_EQ(g.cellHeight, 18);
    EXPECT_EQ(ActivityHeatmap::geometry(85, {300, 150}).weeks, 13);
    // No days: one empty week is assumed.
    const auto none = ActivityHeatmap::geometry(0, {300, 150});
    EXPECT_EQ(none.weeks, 1);
    EXPECT_DOUBLE_EQ(none.cellWidth, 275);
    // Too small an area: cells stay 8 × 8 and overflow it.
    const auto tiny = ActivityHeatmap::geometry(84, {60, 30});
    EXPECT_DOUBLE_EQ(tiny.cellWidth, 8);
    EXPECT_DOUBLE_EQ(tiny.cellHeight, 8);
    // Index i sits in column i ÷ 7, row i mod 7, after the label column.
    EXPECT_EQ(g.cellRect(9), QRectF(25 + 23.25, 44, 19.25, 18));
}

TEST_F(ActivityHeatmapTest, lensMagnifiesTheHoveredCellAndItsNeighbours)
{
    const std::size_t hovered = 8; // column 1, row 1
    struct Case
    {
        std::size_t index;
        double scale;
    };
    const Case cases[] = {
        {8, 1.42},      // the cell itself
        {1, 1.176},  // beside it (column 0, row 1)
        {9, 1.176},  // below it
        {0, 1.074},  // diagonal
        {10, 1.013}, // two rows away
        {22, 1.013}, // two columns away
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ActivityHeatmap::lensScale(c.index, hovered, false), c.scale, 5e-4) << c.index;
    EXPECT_EQ(ActivityHeatmap::lensScale(8, std::nullopt, false), 1);
    EXPECT_EQ(ActivityHeatmap::lensScale(8, hovered, true), 1.06);
    EXPECT_EQ(ActivityHeatmap::lensScale(9, hovered, true), 1);
}

TEST_F(ActivityHeatmapTest, tooltipStaysInsideAndFlipsBelowTheTopRows)
{
    const auto g = ActivityHeatmap::geometry(84, {300, 150});
    // The first cell: pushed right to 74, below the cell.
    EXPECT_EQ(ActivityHeatmap::tooltipCenter(0, 84, g, 300), QPointF(74, 18 + 26));
    // Row 1 is still below; row 2 is above.
    EXPECT_DOUBLE_EQ(ActivityHeatmap::tooltipCenter(1, 84, g, 300)->y(), 22 + 18 + 26);
    EXPECT_DOUBLE_EQ(ActivityHeatmap::tooltipCenter(2, 84, g, 300)->y(), 44 - 26);
    // The last column of a 300-point area: at most 226, above the bottom row's cell.
    EXPECT_EQ(ActivityHeatmap::tooltipCenter(83, 84, g, 300), QPointF(226, 6 * 22 - 26));
    // A middle column keeps its centre.
    EXPECT_DOUBLE_EQ(ActivityHeatmap::tooltipCenter(35, 84, g, 300)->x(), 25 + 5 * 23.25 + 19.25 / 2);
    // Narrower than 148 points: the right-hand limit wins.
    EXPECT_DOUBLE_EQ(ActivityHeatmap::tooltipCenter(0, 84, g, 120)->x(), 46);
    // An index beyond the days shows nothing.
    EXPECT_EQ(ActivityHeatmap::tooltipCenter(84, 84, g, 300), std::nullopt);
}

TEST_F(ActivityHeatmapTest, pointerFindsCellsNotGaps)
{
    const auto g = ActivityHeatmap::geometry(84, {300, 150});
    EXPECT_EQ(ActivityHeatmap::indexAt(g.cellRect(9).center(), 84, g, std::nullopt, false), 9u);
    const QPointF inGap(g.cellRect(9).right() + 2, g.cellRect(9).center().y());
    EXPECT_EQ(ActivityHeatmap::indexAt(inGap, 84, g, std::nullopt, false), std::nullopt);
    // The magnified hovered cell covers the gap, so the pointer stays on it.
    EXPECT_EQ(ActivityHeatmap::indexAt(inGap, 84, g, 9u, false), 9u);
    EXPECT_EQ(ActivityHeatmap::indexAt({10, 10}, 84, g, std::nullopt, false), std::nullopt); // over the labels
    EXPECT_EQ(ActivityHeatmap::indexAt(g.cellRect(83).center() + QPointF(0, 22), 84, g, std::nullopt, false),
              std::nullopt); // below the grid
    EXPECT_EQ(ActivityHeatmap::indexAt(g.cellRect(80).center(), 80, g, std::nullopt, false), std::nullopt);
}

TEST_F(ActivityHeatmapTest, labelsAndAccessibilityValue)
{
    const ActivityHeatmap heatmap(heatmapDays(84));
    std::vector<std::string> rows;
    for (int row = 0; row < 7; ++row)
        rows.push_back(heatmap.rowLabel(row));
    EXPECT_EQ(rows, (std::vector<std::string>{"S", "", "T", "", "T", "", "S"}));
    EXPECT_EQ(heatmap.monthLabels(), (std::pair<std::string, std::string>{"Mar", "May"}));
    EXPECT_EQ(heatmap.accessibilityValue(), "56 active days");

    const ActivityHeatmap empty({});
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ(empty.rowLabel(row), "");
    EXPECT_EQ(empty.monthLabels(), (std::pair<std::string, std::string>{}));
    EXPECT_EQ(empty.accessibilityValue(), "0 active days");
    EXPECT_STREQ(ActivityHeatmap::accessibilityLabel, "Activity over the last twelve weeks");
}

// The labels are kept across rebuilds while the days stay the same, and follow new days.
TEST_F(ActivityHeatmapTest, keptLabelsFollowNewDays)
{
    ui::Scene scene(ui::Scene::Options{.instantAnimations = true});
    scene.setContainerSize({300, 160});
    const auto shown = [&scene](const std::vector<HeatmapDay>& days) {
        scene.setContent(activityHeatmap(days));
        while (scene.needsUpdate())
            scene.update();
        std::vector<std::string> texts;
        for (const auto& text : scene.displayList().texts())
            texts.push_back(text.text);
        return texts;
    };
    const auto march = heatmapDays(84);
    const std::vector<std::string> marchTexts{"S", "T", "T", "S", "Mar", "May"};
    EXPECT_EQ(shown(march), marchTexts);
    EXPECT_EQ(shown(march), marchTexts);
    // From Wednesday, April 1.
    const std::vector<HeatmapDay> april(march.begin() + 31, march.end());
    EXPECT_EQ(shown(april), (std::vector<std::string>{"W", "F", "S", "T", "Apr", "May"}));
    scene.invalidate();
    EXPECT_EQ(shown(march), marchTexts);
}

TEST_F(ActivityHeatmapTest, heatColours)
{
    const auto& palette = TarnwickPalette::dark();
    HeatmapDay quiet;
    EXPECT_EQ(ActivityHeatmap::heatColor(quiet, palette, ColorScheme::dark), Color::white(0.09));
    EXPECT_EQ(ActivityHeatmap::heatColor(quiet, TarnwickPalette::light(), ColorScheme::light), Color::black(0.07));
    HeatmapDay handful;
    handful.tokens = 3;
    handful.intensity = 0.001; // beside a very busy day: just above the floor, never the empty tint
    EXPECT_NEAR(ActivityHeatmap::heatColor(handful, palette, ColorScheme::dark).alpha, 0.28072, 1e-9);
    EXPECT_EQ(ActivityHeatmap::heatColor(handful, palette, ColorScheme::dark).red, palette.valueViolet.red);
    HeatmapDay busiest;
    busiest.tokens = 9'000'000;
    busiest.intensity = 1;
    EXPECT_EQ(ActivityHeatmap::heatColor(busiest, palette, ColorScheme::dark), palette.valueViolet);
}

TEST_F(ActivityHeatmapTest, drawsOneCellPerDayInColumns)
{
    const auto days = heatmapDays(80);
    const auto rendered =
        ui::renderToDisplayList(activityHeatmap(days).frame({.width = 300, .height = 160}).colorScheme(ColorScheme::dark));
    std::vector<QRectF> cells;
    for (const auto& [op, drawn] : rendered.list.drawnOf<ui::FillOp>())
        if (op->shape.kind() == ui::Shape::Kind::roundedRectangle && op->shape.cornerRadius() == 3.5)
            cells.push_back(drawn.bounds);
    ASSERT_EQ(cells.size(), 80u);
    const auto g = ActivityHeatmap::geometry(80, {300, 160 - 9 - rendered.list.text("Mar")->frame.height()});
    for (std::size_t i : {0u, 6u, 7u, 79u})
        EXPECT_NEAR(cells[i].left(), g.cellRect(i).left(), 1e-6) << i;
    EXPECT_LT(cells[6].top(), rendered.list.text("Mar")->frame.top());
    // No hover, no tooltip and no glow.
    EXPECT_FALSE(rendered.list.text("Quiet day"));
}

TEST_F(ActivityHeatmapTest, readsAsOneElementWithItsActiveDaysBusiestDayAndEachDayByArrows)
{
    ui::Scene scene(ui::Scene::Options{.instantAnimations = true});
    scene.setContent(activityHeatmap(heatmapDays(84)));
    scene.setContainerSize({600, 140});
    scene.update();
    const auto element = [&] {
        const auto elements = scene.accessibilityElements();
        return elements.empty() ? ui::AccessibilityElement{} : elements[0];
    };
    EXPECT_EQ(scene.accessibilityElements().size(), 1u); // no labels or cells of its own
    EXPECT_EQ(element().label, ActivityHeatmap::accessibilityLabel);
    EXPECT_EQ(element().value, "56 active days");
    // The busiest day is Friday, May 22 (the 83rd, 83,000 tokens); the last one is quiet.
    // Read as a chart, whose description is what a screen reader speaks.
    EXPECT_TRUE(ui::hasTrait(element().traits, ui::AccessibilityTraits::chart));
    const std::string overall = "56 active days. Busiest day Friday, May 22, 82 dollars, 83.0 thousand tokens. "
                                "Total 2.35 million tokens, 3.5 thousand dollars";
    EXPECT_EQ(element().hint, overall);

    ASSERT_TRUE(scene.moveFocus(true));
    const struct
    {
        int key;
        const char* day;
    } steps[] = {
        {Qt::Key_Down, "Saturday, May 23, quiet day"},                    // the latest day first
        {Qt::Key_Left, "Saturday, May 16, 76 dollars, 77.0 thousand tokens"}, // a week back
        {Qt::Key_Up, "Friday, May 15, 75 dollars, 76.0 thousand tokens"},     // a day back
        {Qt::Key_Right, "Friday, May 22, 82 dollars, 83.0 thousand tokens"},
        {Qt::Key_Down, "Saturday, May 23, quiet day"},
        {Qt::Key_Down, "Saturday, May 23, quiet day"}, // the last day
        // Home and End go to the ends, and the page around stays where it is.
        {Qt::Key_Home, "Sunday, March 1, 0 dollars, 1.0 thousand tokens"},
        {Qt::Key_End, "Saturday, May 23, quiet day"},
    };
    std::pair<ui::Identity, std::string> lastDay;
    for (const auto& step : steps) {
        EXPECT_TRUE(scene.keyPressed(step.key, Qt::NoModifier));
        scene.update();
        EXPECT_EQ(element().value, std::string("56 active days. ") + step.day);
        EXPECT_EQ(element().hint, step.day + (". " + overall));
        // The highlighted cell is the one element inside, and holds the focus a screen reader follows.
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
}

} // namespace
} // namespace tarnwick::dashboard

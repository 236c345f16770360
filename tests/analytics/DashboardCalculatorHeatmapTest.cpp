#include "DashboardFixtures.h"
#include "analytics/DashboardCalculator.h"
#include "analytics/DashboardCalendar.h"

#include <gtest/gtest.h>

namespace tarnwick::analytics {
namespace {

using namespace testing;

std::vector<HeatmapDay> heatmap(const std::vector<UsageRecord>& records, HistoryRange range, Date now)
{
    return DashboardCalculator::make(reportOf(records), limits::LimitsState{}, ProviderFilter::both, range, now)
        .heatmap;
}

// Every cell is the day after the one before it and starts at its day's first instant.
void expectConsecutiveDays(const std::vector<HeatmapDay>& cells)
{
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i].date, at(cells[i].day)) << cells[i].day;
        if (i > 0) {
            EXPECT_EQ(*DashboardCalendar::dayNumber(cells[i].day), *DashboardCalendar::dayNumber(cells[i - 1].day) + 1)
                << cells[i].day;
        }
    }
}

TEST(DashboardCalculatorHeatmap, withoutRecordsEveryDayIsDark)
{
    // 2026-08-11 is a Tuesday; 83 days before it is Wednesday 2026-05-20, whose week (en_US)
    // began on Sunday 2026-05-17.
    const std::vector<HeatmapDay> cells = heatmap({}, HistoryRange::sevenDays, at("2026-08-11", 20));
    ASSERT_EQ(cells.size(), 87u);
    EXPECT_EQ(cells.front().day, "2026-05-17");
    EXPECT_EQ(cells.back().day, "2026-08-11");
    expectConsecutiveDays(cells);
    for (const HeatmapDay& cell : cells) {
        EXPECT_EQ(cell.tokens, 0u);
        EXPECT_EQ(cell.apiEquivalent, 0);
        EXPECT_EQ(cell.dominantProvider, std::nullopt);
        EXPECT_EQ(cell.intensity, 0);
        EXPECT_EQ(cell.id(), cell.day);
    }
}

TEST(DashboardCalculatorHeatmap, intensityAndDominantProvider)
{
    const std::vector<UsageRecord> records = {
        record("2026-05-16", ProviderKind::claude, "claude-opus-4", 100000, 100), // before the first week
        record("2026-05-17", ProviderKind::codex, "gpt-5", 4, 0.5),
        record("2026-07-01", ProviderKind::codex, "gpt-5", 300, 3),
        record("2026-07-01", ProviderKind::claude, "claude-opus-4", 100, 1), // the busiest day: 400
        record("2026-07-02", ProviderKind::claude, "claude-opus-4", 100, 2),
        record("2026-07-03", ProviderKind::codex, "gpt-5", 50, 0.25),
        record("2026-07-03", ProviderKind::claude, "claude-opus-4", 50, 0.25),
        record("2026-08-11", ProviderKind::claude, "claude-opus-4", 1, 0.001),
    };
    const std::vector<HeatmapDay> cells = heatmap(records, HistoryRange::oneYear, at("2026-08-11", 9));
    ASSERT_EQ(cells.size(), 87u);
    const auto cell = [&cells](const std::string& day) {
        const auto found =
            std::find_if(cells.begin(), cells.end(), [&day](const HeatmapDay& cell) { return cell.day == day; });
        return found == cells.end() ? HeatmapDay{} : *found;
    };
    struct Case
    {
        std::string day;
        std::uint64_t tokens;
        double apiEquivalent;
        std::optional<ProviderKind> dominant;
        double intensity;
    };
    const Case cases[] = {
        {"2026-05-17", 4, 0.5, ProviderKind::codex, 0.1},
        {"2026-07-01", 400, 4, ProviderKind::codex, 1},
        {"2026-07-02", 100, 2, ProviderKind::claude, 0.5},
        {"2026-07-03", 100, 0.5, ProviderKind::codex, 0.5}, // a tie goes to Codex
        {"2026-08-11", 1, 0.001, ProviderKind::claude, 0.05},
        {"2026-07-04", 0, 0, std::nullopt, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.day);
        const HeatmapDay found = cell(test.day);
        EXPECT_EQ(found.day, test.day);
        EXPECT_EQ(found.tokens, test.tokens);
        EXPECT_DOUBLE_EQ(found.apiEquivalent, test.apiEquivalent);
        EXPECT_EQ(found.dominantProvider, test.dominant);
        EXPECT_DOUBLE_EQ(found.intensity, test.intensity);
    }
    EXPECT_GT(cell("2026-08-11").intensity, 0);
}

TEST(DashboardCalculatorHeatmap, weeksBeginOnTheLocalesFirstWeekday)
{
    struct Case
    {
        const char* locale;
        const char* firstDay;
        std::size_t cells;
    };
    const Case cases[] = {
        {"en_US", "2026-05-17", 87}, // Sunday
        {"de_DE", "2026-05-18", 86}, // Monday
        {"en_GB", "2026-05-18", 86},
        {"ar_EG", "2026-05-16", 88}, // Saturday
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.locale);
        const ScopedIcuLocale locale(test.locale);
        const std::vector<HeatmapDay> cells = heatmap({}, HistoryRange::all, at("2026-08-11"));
        ASSERT_EQ(cells.size(), test.cells);
        EXPECT_EQ(cells.front().day, test.firstDay);
        EXPECT_EQ(DashboardCalendar::weekday(*DashboardCalendar::dayNumber(cells.front().day)),
                  DashboardCalendar::firstWeekday());
    }
}

TEST(DashboardCalculatorHeatmap, cellsFollowLocalDaysAcrossClockChanges)
{
    // New York: clocks go forward on 2026-03-08 and back on 2026-11-01.
    for (const char* end : {"2026-04-01", "2026-11-20"}) {
        SCOPED_TRACE(end);
        const std::vector<HeatmapDay> cells = heatmap({}, HistoryRange::sevenDays, at(end, 23.5));
        EXPECT_GE(cells.size(), 84u);
        EXPECT_LE(cells.size(), 90u);
        EXPECT_EQ(cells.back().day, end);
        expectConsecutiveDays(cells);
    }

    // São Paulo skipped midnight on 2018-11-04: the cell starts at 01:00.
    const ScopedTimeZone saoPaulo("America/Sao_Paulo");
    const std::vector<HeatmapDay> cells = heatmap({}, HistoryRange::sevenDays, at("2018-11-20", 12));
    expectConsecutiveDays(cells);
    const auto gapDay =
        std::find_if(cells.begin(), cells.end(), [](const HeatmapDay& cell) { return cell.day == "2018-11-04"; });
    ASSERT_NE(gapDay, cells.end());
    EXPECT_EQ(TarnwickFormat::dayKey(gapDay->date.adding(-1)), "2018-11-03");
}

} // namespace
} // namespace tarnwick::analytics

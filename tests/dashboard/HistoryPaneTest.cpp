// The history pane: the method paragraphs, the daily table's paging and texts, and what its two
// buttons do in each state of the model.
#include "DashboardScene.h"
#include "analytics/TarnwickFormat.h"
#include "dashboard/history/DailyHistoryCard.h"
#include "dashboard/history/HistoryMethodText.h"
#include "dashboard/history/HistoryPane.h"
#include "design/TarnwickPalette.h"
#include "fakes/TempHome.h"
#include "ui/engine/PreparedText.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tarnwick::dashboard {
namespace {

using analytics::AnalyticsReport;
using analytics::DashboardSnapshot;
using analytics::PlanAssumption;
using analytics::UsageRecord;
using limits::ProviderKind;

TEST(HistoryMethodText, measuredGroupsTheCountsOfTheReport)
{
    AnalyticsReport report;
    report.codexFiles = 12345;
    report.claudeFiles = 7;
    report.codexDuplicatesRemoved = 1000;
    report.codexRawEvents = 2500000;
    report.claudeDuplicatesRemoved = 0;
    report.claudeRawEvents = 999;
    const auto texts = HistoryMethodText::measured(report);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Every request saved on this computer is counted once \u2014 12,345 Codex and 7 Claude Code "
                        "session files. Duplicates from copied or replayed sessions are skipped automatically.");
    EXPECT_EQ(texts[1], "Codex: 1,000 duplicate snapshots removed from 2,500,000 raw events. Claude: 0 repeated "
                        "streaming records removed from 999.");
    EXPECT_EQ(texts[2], "Prompt and response text never enters the report \u2014 only token counts, model names, and dates.");
}

TEST(HistoryMethodText, worthNamesTheProxyPricedModels)
{
    const std::string priced = "Each request is priced at the provider's public pay-per-use rate for that day: input, "
                               "cached input, cache writes, output, and long-context where they apply. This period "
                               "totals $12,345.";
    const std::string tail = " no public price \u2014 those use the closest sibling's rate and are marked ~price: ";
    const struct
    {
        std::vector<std::string> proxies;
        std::string sentence;
    } cases[] = {
        {{}, "Every model in this view has a direct public price."},
        {{"m1"}, "1 model name has" + tail + "m1."},
        {{"m1", "m2"}, "2 model names have" + tail + "m1, m2."},
    };
    for (const auto& c : cases) {
        DashboardSnapshot snapshot;
        snapshot.apiEquivalent = 12345;
        snapshot.proxyModels = c.proxies;
        EXPECT_EQ(HistoryMethodText::worth(snapshot), (std::vector<std::string>{priced, c.sentence}));
    }
}

TEST(HistoryMethodText, planSpreadsTheMonthlyPriceOverTheCoveredDays)
{
    const PlanAssumption plan{.provider = ProviderKind::claude, .plan = "Max", .monthlyUSD = 100, .coveredDays = 30, .cost = 98.56};
    EXPECT_EQ(HistoryMethodText::plan(plan),
              "Claude Max: $100/month spread across the 30 days this computer has history for = $98.56.");
    const PlanAssumption longPlan{.provider = ProviderKind::codex, .plan = "Pro", .monthlyUSD = 200, .coveredDays = 1234, .cost = 8107.9};
    EXPECT_EQ(HistoryMethodText::plan(longPlan),
              "Codex Pro: $200/month spread across the 1234 days this computer has history for = $8,108.");
}

TEST(HistoryMethodText, reconciliationPassesOrListsTheIssues)
{
    EXPECT_EQ(HistoryMethodText::reconciliation({}),
              (HistoryMethodText::Reconciliation{std::string(HistoryMethodText::reconciled), true}));
    EXPECT_EQ(HistoryMethodText::reconciliation({"A", "B"}),
              (HistoryMethodText::Reconciliation{"Needs attention: A; B", false}));
}

TEST(HistoryPaging, pagesOfFourteenClampedToTheLast)
{
    const struct
    {
        int rows, page;
        HistoryPaging paging;
        bool newer, older;
    } cases[] = {
        {0, 0, {1, 0, 0, 0}, false, false},
        {14, 0, {1, 0, 0, 14}, false, false},
        {15, 0, {2, 0, 0, 14}, false, true},
        {15, 1, {2, 1, 14, 1}, true, false},
        {40, 2, {3, 2, 28, 12}, true, false},
        {10, 2, {1, 0, 0, 10}, false, false}, // shrank while page 3 was shown
        {3650, 1000, {261, 260, 3640, 10}, true, false},
        {30, -3, {3, 0, 0, 14}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows, page " + std::to_string(c.page));
        const auto paging = HistoryPaging::of(c.rows, c.page, 14);
        EXPECT_EQ(paging, c.paging);
        EXPECT_EQ(paging.hasNewer(), c.newer);
        EXPECT_EQ(paging.hasOlder(), c.older);
    }
}

TEST(DailyHistoryCard, titleGroupsTheDayCountAndLabelRunsOldestToNewest)
{
    EXPECT_EQ(DailyHistoryCard::title(0), "Daily activity \u00B7 0 days");
    EXPECT_EQ(DailyHistoryCard::title(3650), "Daily activity \u00B7 3,650 days");
    EXPECT_EQ(DailyHistoryCard::pageLabel({}), "");
    analytics::DashboardCalculator::DayRow newest{.date = *analytics::TarnwickFormat::dayDate("2026-08-11")};
    analytics::DashboardCalculator::DayRow oldest{.date = *analytics::TarnwickFormat::dayDate("2026-07-29")};
    EXPECT_EQ(DailyHistoryCard::pageLabel({newest, oldest}), analytics::TarnwickFormat::dateRange(oldest.date, newest.date));
}

// A report with one record on each of `days` days ending 2026-08-11, the newest day busiest.
std::shared_ptr<const AnalyticsReport> reportOfDays(int days, double worth = 1.5)
{
    auto report = std::make_shared<AnalyticsReport>();
    const auto last = *analytics::TarnwickFormat::dayDate("2026-08-11");
    for (int i = 0; i < days; ++i) {
        UsageRecord record;
        record.day = analytics::TarnwickFormat::dayKey(last.adding(-86400.0 * i + 3600));
        record.provider = i % 2 ? ProviderKind::claude : ProviderKind::codex;
        record.harness = "cli";
        record.model = i % 3 == 0 ? "gpt-5-codex" : "claude-sonnet-4-5";
        record.tokens = static_cast<std::uint64_t>(1000 * (days - i));
        record.costs.output = worth;
        record.events = 1;
        report->records.push_back(record);
    }
    return report;
}

class HistoryPaneScene : public DashboardScene
{
protected:
    int rowsShown()
    {
        int n = 0;
        for (const auto& t : scene.displayList().texts())
            n += t.text.size() > 5 && t.text[3] == ',' && t.font.size == 12; // "Tue, Aug 11"
        return n;
    }
    // Whether pressing the button runs anything: its title's opacity tells a disabled kit button.
    bool looksEnabled(const std::string& title)
    {
        const auto found = drawn(title);
        return found && found->opacity > 0.9;
    }
};

TEST_F(HistoryPaneScene, pagerStepsThroughFifteenDays)
{
    show(ui::component(DailyHistoryCard{reportOfDays(15), 0, 14}), {900, 800});
    EXPECT_TRUE(drawn("DAILY ACTIVITY \u00B7 15 DAYS"));
    EXPECT_EQ(rowsShown(), 14);
    EXPECT_FALSE(looksEnabled("Newer"));
    EXPECT_TRUE(looksEnabled("Older"));
    EXPECT_TRUE(drawn("Tue, Aug 11"));

    EXPECT_TRUE(announced().empty());
    clickText("Older");
    EXPECT_EQ(rowsShown(), 1);
    EXPECT_TRUE(drawn("Tue, Jul 28"));
    EXPECT_TRUE(looksEnabled("Newer"));
    EXPECT_FALSE(looksEnabled("Older"));
    const auto day = *analytics::TarnwickFormat::dayDate("2026-07-28");
    const std::string oldest = analytics::TarnwickFormat::dateRange(day, day);
    EXPECT_TRUE(drawn(oldest));
    // The page's days are said once.
    EXPECT_EQ(announced(), std::vector<std::string>{DailyHistoryCard::pageAnnouncement(oldest)});
    EXPECT_EQ(DailyHistoryCard::pageAnnouncement(oldest), "Showing " + oldest);

    advance(6);
    clickText("Older"); // disabled: stays, and nothing is said
    EXPECT_EQ(rowsShown(), 1);
    EXPECT_TRUE(announced().empty());
    clickText("Newer");
    EXPECT_EQ(rowsShown(), 14);
    ASSERT_EQ(announced().size(), 1u);
    EXPECT_TRUE(announced()[0].starts_with("Showing ")) << announced()[0];
}

TEST_F(HistoryPaneScene, aReportThatShrinksShowsItsLastPage)
{
    model = fixture->makeModel();
    model->report = reportOfDays(40);
    show(ui::component(HistoryPane{}), {1140, 1400});
    clickText("Older");
    clickText("Older");
    EXPECT_EQ(rowsShown(), 12);
    model->report = reportOfDays(10);
    settle();
    EXPECT_EQ(rowsShown(), 10);
    EXPECT_FALSE(looksEnabled("Newer"));
    EXPECT_FALSE(looksEnabled("Older"));
}

TEST_F(HistoryPaneScene, rowsShowMetersTopModelAndCompactWorth)
{
    auto report = std::make_shared<AnalyticsReport>(*reportOfDays(3, 1234.5));
    report->records[1].costs.output = 12345;
    report->records[2].tokens = 0; // the oldest day: recorded, without tokens
    report->records[2].costs.output = 42.25;
    show(ui::component(DailyHistoryCard{report, 0, 14}), {900, 600});
    EXPECT_TRUE(drawn("$1.2K"));
    EXPECT_TRUE(drawn("$12K"));
    EXPECT_TRUE(drawn("3.0K"));
    EXPECT_TRUE(drawn("GPT-5 Codex"));
}

TEST_F(HistoryPaneScene, emptyReportShowsItsSentenceAlone)
{
    show(ui::component(DailyHistoryCard{std::make_shared<AnalyticsReport>(), 0, 14}), {900, 600});
    EXPECT_TRUE(drawn("DAILY ACTIVITY \u00B7 0 DAYS"));
    EXPECT_TRUE(drawn("No activity recorded yet."));
    EXPECT_FALSE(drawn("DAY"));
    EXPECT_FALSE(drawn("Newer"));
}

TEST_F(HistoryPaneScene, threeThousandSixHundredFiftyOneDaysOfferTheNewest3650)
{
    show(ui::component(DailyHistoryCard{reportOfDays(3651), 1000, 14}), {900, 800});
    EXPECT_TRUE(drawn("DAILY ACTIVITY \u00B7 3,650 DAYS"));
    EXPECT_EQ(rowsShown(), 10); // page 261 of 261
    EXPECT_FALSE(looksEnabled("Older"));
}

TEST_F(HistoryPaneScene, withoutReportTheRawReportButtonIsInertAndLoadingShows)
{
    show(ui::component(HistoryPane{}), {1140, 780});
    EXPECT_FALSE(looksEnabled(std::string(HistoryPane::showReportTitle)));
    clickText(std::string(HistoryPane::showReportTitle));
    EXPECT_TRUE(fixture->desktop.revealedFiles.empty());
    EXPECT_FALSE(drawn("HOW THE NUMBERS ARE MADE"));
    EXPECT_FALSE(drawn("DAILY ACTIVITY \u00B7 0 DAYS"));
}

TEST_F(HistoryPaneScene, buttonsFollowTheReportAndTheIndexingFlag)
{
    testing::TempHome home;
    const auto file = home.path() / "analytics-report-v3.json";
    std::ofstream(file) << "{}";
    freshModel([&](testing::ModelFixture& f) { f.history.file = file; });
    model->report = reportOfDays(3);
    DashboardSnapshot snapshot;
    snapshot.report = model->report.get();
    snapshot.proxyModels = {"m1"};
    snapshot.planAssumptions = {
        {.provider = ProviderKind::claude, .plan = "Max", .monthlyUSD = 100, .coveredDays = 30, .cost = 98.56}};
    model->dashboard = snapshot;
    show(ui::component(HistoryPane{}), {1140, 1600});

    EXPECT_TRUE(drawn("HOW THE NUMBERS ARE MADE"));
    EXPECT_TRUE(drawn("Claude Max: $100/month spread across the 30 days this computer has history for = $98.56."));
    EXPECT_TRUE(drawn(std::string(HistoryMethodText::planClosing)));
    // The hand-made report fails its own cross-checks: they are listed beside the warning triangle.
    const auto issues = model->report.get()->reconciliationIssues();
    ASSERT_FALSE(issues.empty());
    EXPECT_TRUE(drawn(HistoryMethodText::reconciliation(issues).text));
    const auto symbols = scene.displayList().drawnOf<ui::SymbolOp>();
    const auto warning = std::find_if(symbols.begin(), symbols.end(),
                                      [](const auto& s) { return s.first->name == "exclamationmark.triangle.fill"; });
    ASSERT_NE(warning, symbols.end());
    EXPECT_EQ(warning->first->tint, ui::Paint(design::TarnwickPalette::resolve(design::ColorScheme::light).warn));
    EXPECT_TRUE(looksEnabled(std::string(HistoryPane::showReportTitle)));
    EXPECT_TRUE(looksEnabled(std::string(HistoryPane::rebuildTitle)));
    EXPECT_EQ(scene.tooltipAt(drawn(std::string(HistoryPane::showReportTitle))->frame.center()),
              std::string(HistoryPane::showReportHelp));
    // The header's button sits on the title's baseline.
    const auto baseline = [this](const std::string& text) {
        const auto found = drawn(text);
        return found->frame.top() + found->op->layout->firstBaseline();
    };
    EXPECT_NEAR(baseline(std::string(HistoryPane::showReportTitle)), baseline("History"), 0.5);

    clickText(std::string(HistoryPane::showReportTitle));
    EXPECT_EQ(fixture->desktop.revealedFiles, std::vector<std::filesystem::path>{file});

    fixture->history.hold();
    clickText(std::string(HistoryPane::rebuildTitle));
    ASSERT_TRUE(fixture->history.waitForRunningScan());
    EXPECT_TRUE(model->isIndexingHistory.get());
    settle();
    EXPECT_FALSE(looksEnabled(std::string(HistoryPane::rebuildTitle)));
    EXPECT_TRUE(looksEnabled(std::string(HistoryPane::showReportTitle)));
    clickText(std::string(HistoryPane::rebuildTitle)); // disabled: no second scan
    fixture->history.release();
    ASSERT_TRUE(fixture->runUntil([&] { return !model->isIndexingHistory.get(); }));
    const auto scans = fixture->log.entries();
    EXPECT_EQ(std::count(scans.begin(), scans.end(), "scan(rebuild)"), 1);
}

TEST_F(HistoryPaneScene, aRebuildKeepsTheKeyboardOnItsButtonAndSaysWhenItIsDone)
{
    freshModel();
    model->report = reportOfDays(3);
    DashboardSnapshot snapshot;
    snapshot.report = model->report.get();
    model->dashboard = snapshot;
    show(ui::component(HistoryPane{}), {1140, 600});
    const auto focusedLabel = [this] {
        for (const auto& e : scene.accessibilityElements())
            if (e.focused)
                return e.label;
        return std::string("none");
    };
    const auto finishRebuild = [&] {
        ASSERT_TRUE(fixture->runUntil([&] {
            fixture->main.drain();
            settle();
            return !model->isIndexingHistory.get();
        }));
        settle();
    };
    // The last stop of the pane, reached from the end: the page scrolls down to it.
    scene.keyPressed(Qt::Key_Backtab, Qt::ShiftModifier);
    settle();
    ASSERT_EQ(focusedLabel(), std::string(HistoryPane::rebuildTitle));
    const auto before = drawn(std::string(HistoryPane::rebuildTitle))->frame;

    fixture->history.hold();
    scene.keyPressed(Qt::Key_Space, Qt::NoModifier);
    ASSERT_TRUE(fixture->history.waitForRunningScan());
    settle();
    EXPECT_FALSE(looksEnabled(std::string(HistoryPane::rebuildTitle)));
    EXPECT_EQ(focusedLabel(), std::string(HistoryPane::rebuildTitle)) << "focus stays on the busy button";
    EXPECT_EQ(drawn(std::string(HistoryPane::rebuildTitle))->frame, before) << "the page stays where it was";
    EXPECT_TRUE(announced().empty());

    fixture->history.release();
    ASSERT_NO_FATAL_FAILURE(finishRebuild());
    EXPECT_EQ(announced(), std::vector<std::string>{std::string(HistoryPane::rebuiltAnnouncement)});
    EXPECT_EQ(focusedLabel(), std::string(HistoryPane::rebuildTitle));
    advance(6);
    EXPECT_TRUE(announced().empty()) << "said once, not again when the pane comes back";
    // Beside the button the result stays in sight until the next rebuild, wherever the button is
    // (at the viewport's bottom edge, where the keyboard brought it).
    const auto result = drawn(std::string(HistoryPane::rebuiltAnnouncement));
    ASSERT_TRUE(result);
    const auto button = drawn(std::string(HistoryPane::rebuildTitle))->frame;
    EXPECT_LE(result->frame.bottom(), 600);
    EXPECT_GT(result->frame.left(), button.right());
    EXPECT_NEAR(result->frame.center().y(), button.center().y(), 2);
    fixture->history.hold();
    scene.keyPressed(Qt::Key_Space, Qt::NoModifier);
    ASSERT_TRUE(fixture->history.waitForRunningScan());
    settle();
    EXPECT_FALSE(drawn(std::string(HistoryPane::rebuiltAnnouncement)));
    fixture->history.next = platform::Error{"analytics", 5, "the logs could not be read"};
    fixture->history.release();
    ASSERT_NO_FATAL_FAILURE(finishRebuild());
    const std::string failed = HistoryPane::rebuildFailedAnnouncement("the logs could not be read");
    EXPECT_EQ(announced(), std::vector<std::string>{failed});
    const auto shown = drawn(failed);
    ASSERT_TRUE(shown);
    EXPECT_LE(shown->frame.bottom(), 600);
    EXPECT_EQ(shown->paint, ui::Paint(design::TarnwickPalette::light().ink(design::TarnwickPalette::light().critical)));
}

// "Show Raw Report" that shows nothing says why, on screen and once to a screen reader: no report
// written yet, or no file manager to show it.
TEST_F(HistoryPaneScene, aRawReportThatCannotBeShownSaysWhy)
{
    testing::TempHome home;
    const auto file = home.path() / "analytics-report-v3.json";
    freshModel([&](testing::ModelFixture& f) { f.history.file = file; });
    model->report = reportOfDays(3);
    show(ui::component(HistoryPane{}), {1140, 780});
    const struct
    {
        const char* name;
        bool written;
        std::optional<platform::Error> failure;
        std::string reason; // empty: shown
    } cases[] = {
        {"not written", false, std::nullopt, "the report has not been written yet"},
        {"no file manager", true, platform::Error{"desktop", 2, "no file manager could be started on this computer"},
         "no file manager could be started on this computer"},
        {"shown", true, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.written)
            std::ofstream(file) << "{}";
        fixture->desktop.failure = c.failure;
        advance(6);
        clickText(std::string(HistoryPane::showReportTitle));
        fixture->desktop.answer();
        settle();
        const std::string text = HistoryPane::revealFailedText(c.reason);
        if (c.reason.empty()) {
            EXPECT_TRUE(announced().empty());
            EXPECT_FALSE(drawn(HistoryPane::revealFailedText("no file manager could be started on this computer")));
        } else {
            EXPECT_EQ(announced(), std::vector<std::string>{text});
            EXPECT_TRUE(drawn(text));
        }
    }
    EXPECT_EQ(fixture->desktop.revealedFiles.size(), 2u) << "a report not written is not asked for";
}

} // namespace
} // namespace tarnwick::dashboard

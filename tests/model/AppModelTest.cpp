#include "model/AppModel.h"

#include "analytics/TarnwickFormat.h"
#include "fakes/AppModelFakes.h"
#include "fakes/TempHome.h"
#include "model/ModelAction.h"
#include "services/ProductionServices.h"

#include <gtest/gtest.h>
#include <thread>

namespace tarnwick::app {
namespace {

using analytics::AnalyticsProgress;
using analytics::AnalyticsReport;
using analytics::HistoryRange;
using analytics::ModelSummary;
using analytics::ProviderFilter;
using analytics::UsageRecord;
using tarnwick::limits::LimitsState;
using tarnwick::limits::ProviderKind;
using testing::ModelFixture;

AnalyticsReport reportWithDays(std::vector<std::pair<ProviderKind, std::string>> days)
{
    AnalyticsReport report;
    for (auto& [provider, day] : days) {
        UsageRecord record;
        record.provider = provider;
        record.day = day;
        record.model = "m";
        report.records.push_back(record);
    }
    return report;
}

ModelSummary modelNamed(std::string name, ProviderKind provider = ProviderKind::codex)
{
    ModelSummary summary;
    summary.provider = provider;
    summary.harness = "Codex";
    summary.model = std::move(name);
    return summary;
}

LimitsState stateWithPlan(std::string plan)
{
    auto state = LimitsState::empty();
    state.providers.front().plan = std::move(plan);
    return state;
}

// Counts the model's change signals.
struct ChangeCounter
{
    explicit ChangeCounter(AppModel& model) : connection(model.willChange.connect([this] { ++count; })) {}
    int count = 0;
    platform::Connection connection;
};

class AppModelTest : public ::testing::Test
{
protected:
    ModelFixture f;
};

TEST_F(AppModelTest, creationTakesTheCurrentLimitsAndTheSavedReportAndStartsNothing)
{
    f.limits.current = stateWithPlan("Pro");
    auto model = f.makeModel();
    EXPECT_EQ(model->limits.get(), stateWithPlan("Pro"));
    EXPECT_EQ(model->report.get(), nullptr);
    EXPECT_FALSE(model->dashboard.get());
    EXPECT_TRUE(f.dashboard.calls.empty());
    EXPECT_FALSE(model->isSyncingLimits.get());
    EXPECT_FALSE(model->isIndexingHistory.get());
    EXPECT_EQ(model->activeTab.get(), AppTab::overview);
    EXPECT_EQ(model->settingsSection.get(), SettingsSection::providers);
    EXPECT_TRUE(f.limits.forces.empty());
    EXPECT_EQ(f.main.drain(), 0u);
    EXPECT_TRUE(f.log.entries().empty());

    ModelFixture saved;
    saved.history.saved = reportWithDays({{ProviderKind::codex, "2026-03-01"}});
    auto withReport = saved.makeModel();
    ASSERT_TRUE(withReport->report.get());
    ASSERT_TRUE(withReport->dashboard.get());
    ASSERT_EQ(saved.dashboard.calls.size(), 1u);
    EXPECT_EQ(saved.dashboard.calls[0].filter, ProviderFilter::both);
    EXPECT_EQ(saved.dashboard.calls[0].range, HistoryRange::all);
}

TEST_F(AppModelTest, aLimitsRefreshIsDroppedWhileOneRunsAndClearsItsFlagOnCompletion)
{
    f.history.saved = AnalyticsReport{};
    auto model = f.makeModel();
    model->refreshLimits(false);
    EXPECT_TRUE(model->isSyncingLimits.get());

    ChangeCounter changes(*model);
    model->refreshLimits(true);
    EXPECT_EQ(f.limits.forces, std::vector<bool>{false});
    EXPECT_EQ(changes.count, 0);

    f.limits.complete(stateWithPlan("Max"));
    EXPECT_FALSE(model->isSyncingLimits.get());
    EXPECT_EQ(model->limits.get(), stateWithPlan("Max"));
    ASSERT_EQ(f.dashboard.calls.size(), 2u);
    EXPECT_EQ(f.dashboard.calls.back().limits, stateWithPlan("Max"));
}

TEST_F(AppModelTest, anAnswerGivenAtOnceRepublishesTheStateAndLeavesTheFlagClear)
{
    f.history.saved = AnalyticsReport{};
    f.limits.answerAtOnce = true;
    auto model = f.makeModel();
    std::vector<bool> flags;
    int limitsWrites = 0;
    auto flagWrites = model->isSyncingLimits.willChange.connect([&](bool value) { flags.push_back(value); });
    auto stateWrites = model->limits.willChange.connect([&](const LimitsState&) { ++limitsWrites; });

    model->refreshLimits(false);
    EXPECT_FALSE(model->isSyncingLimits.get());
    EXPECT_EQ(flags, (std::vector<bool>{true, false}));
    EXPECT_EQ(limitsWrites, 1);
    EXPECT_EQ(f.dashboard.calls.size(), 2u);
}

TEST_F(AppModelTest, theFastClaudeUpdateIgnoresTheBusyFlag)
{
    auto model = f.makeModel();
    model->refreshLimits(false);
    model->refreshClaudeFast();
    EXPECT_EQ(f.limits.fastCalls, 1);
    f.limits.current = stateWithPlan("Team");
    f.limits.completeFast();
    EXPECT_EQ(model->limits.get(), stateWithPlan("Team"));
    EXPECT_TRUE(model->isSyncingLimits.get());
    f.limits.complete(stateWithPlan("Team"));
    EXPECT_FALSE(model->isSyncingLimits.get());
}

TEST_F(AppModelTest, startAndRefreshAllPassTheirForceFlagToLimitsOnly)
{
    f.limits.answerAtOnce = true;
    auto model = f.makeModel();
    model->start();
    ASSERT_TRUE(f.runUntil([&] { return !model->isIndexingHistory.get(); }));
    model->refreshAll(false);
    ASSERT_TRUE(f.runUntil([&] { return !model->isIndexingHistory.get(); }));
    model->refreshAll();
    ASSERT_TRUE(f.runUntil([&] { return !model->isIndexingHistory.get(); }));
    EXPECT_EQ(f.limits.forces, (std::vector<bool>{true, false, true}));
    ASSERT_TRUE(f.runUntil([&] { return f.log.entries().size() == 6; }));
    EXPECT_EQ(f.log.entries(), (std::vector<std::string>{"cursor", "scan", "cursor", "scan", "cursor", "scan"}));
}

TEST_F(AppModelTest, aScanPublishesItsProgressThenTheReportAndTheDashboard)
{
    f.history.progressValues = {{"Reading Codex logs", 1, 4, 10, 40}, {"Reading Claude logs", 3, 4, 30, 40}};
    f.history.next = reportWithDays({{ProviderKind::codex, "2026-03-02"}});
    auto model = f.makeModel();
    std::vector<std::optional<AnalyticsProgress>> progress;
    auto progressWrites =
        model->analyticsProgress.willChange.connect([&](const auto& value) { progress.push_back(value); });

    model->refreshHistory();
    EXPECT_TRUE(model->isIndexingHistory.get());
    ASSERT_TRUE(model->analyticsProgress.get());
    EXPECT_EQ(*model->analyticsProgress.get(), (AnalyticsProgress{"Preparing local history", 0, 0, 0, 0}));
    ASSERT_TRUE(f.runUntil([&] { return !model->isIndexingHistory.get(); }));

    ASSERT_EQ(progress.size(), 4u);
    EXPECT_EQ(progress[1]->phase, "Reading Codex logs");
    EXPECT_EQ(progress[2]->phase, "Reading Claude logs");
    EXPECT_FALSE(progress[3]);
    ASSERT_TRUE(model->report.get());
    EXPECT_EQ(model->report.get()->records.size(), 1u);
    EXPECT_TRUE(model->dashboard.get());
    EXPECT_FALSE(model->analyticsError.get());
}

TEST_F(AppModelTest, aRequestDuringAScanQueuesOnlyACursorReadAndDropsItsRebuild)
{
    auto model = f.makeModel();
    f.history.hold();
    model->refreshHistory(false);
    ASSERT_TRUE(f.history.waitForRunningScan());
    ChangeCounter changes(*model);
    model->refreshHistory(true);
    EXPECT_EQ(changes.count, 0);
    f.history.release();
    ASSERT_TRUE(f.runUntil([&] { return !model->isIndexingHistory.get() && f.log.entries().size() == 3; }));
    EXPECT_EQ(f.log.entries(), (std::vector<std::string>{"cursor", "scan", "cursor"}));
}

TEST_F(AppModelTest, everyCursorReadReplacesTheActivityEvenWithNone)
{
    analytics::CursorActivity activity;
    activity.requestsThisWeek = 12;
    f.cursor.setActivity(activity);
    auto model = f.makeModel();
    int writes = 0;
    auto counter = model->cursorActivity.willChange.connect([&](const auto&) { ++writes; });
    model->refreshHistory();
    ASSERT_TRUE(f.runUntil([&] { return writes == 1 && !model->isIndexingHistory.get(); }));
    ASSERT_TRUE(model->cursorActivity.get());
    EXPECT_EQ(model->cursorActivity.get()->requestsThisWeek, 12);
    EXPECT_EQ(model->cursorActivity.get()->updatedAt, f.clock.now());

    f.cursor.setActivity(std::nullopt);
    model->loadCursorActivityNow();
    EXPECT_FALSE(model->cursorActivity.get());
    EXPECT_EQ(writes, 2);
}

TEST_F(AppModelTest, aFailedScanKeepsTheReportAndShowsItsErrorUntilTheNextRequest)
{
    f.history.saved = reportWithDays({{ProviderKind::codex, "2026-03-01"}});
    f.history.next = platform::Error{"com.quillmoor.tarnwick.analytics", 1, "Codex totals do not reconcile"};
    auto model = f.makeModel();
    const auto before = model->report.get();
    model->refreshHistory();
    ASSERT_TRUE(f.runUntil([&] { return !model->isIndexingHistory.get(); }));
    EXPECT_EQ(model->analyticsError.get(), "Codex totals do not reconcile");
    EXPECT_FALSE(model->analyticsProgress.get());
    EXPECT_EQ(model->report.get(), before);
    EXPECT_TRUE(model->dashboard.get());

    f.history.hold();
    model->refreshHistory();
    EXPECT_FALSE(model->analyticsError.get());
    f.history.release();
    ASSERT_TRUE(f.runUntil([&] { return !model->isIndexingHistory.get(); }));
}

TEST_F(AppModelTest, aScanClearsASelectionWhoseModelIsGone)
{
    f.history.saved = AnalyticsReport{};
    f.dashboard.models = {modelNamed("gpt-5.4"), modelNamed("gpt-5.5")};
    auto model = f.makeModel();
    model->select(f.dashboard.models[1]);
    const auto kept = f.dashboard.models[1].id();

    model->refreshHistory();
    ASSERT_TRUE(f.runUntil([&] { return !model->isIndexingHistory.get(); }));
    EXPECT_EQ(model->selectedModelID.get(), kept);

    f.dashboard.models = {modelNamed("gpt-5.4")};
    model->refreshHistory();
    ASSERT_TRUE(f.runUntil([&] { return !model->isIndexingHistory.get(); }));
    EXPECT_FALSE(model->selectedModelID.get());
}

TEST_F(AppModelTest, filterAndRangeWritesRecomputeEvenWhenUnchangedAndKeepTheSelection)
{
    f.history.saved = AnalyticsReport{};
    f.dashboard.models = {modelNamed("gpt-5.4")};
    auto model = f.makeModel();
    model->select(f.dashboard.models[0]);
    model->providerFilter = ProviderFilter::both;
    model->historyRange = HistoryRange::all;
    model->providerFilter = ProviderFilter::claude;
    ASSERT_EQ(f.dashboard.calls.size(), 4u);
    EXPECT_EQ(f.dashboard.calls.back().filter, ProviderFilter::claude);
    EXPECT_EQ(model->dashboard.get()->providerFilter, ProviderFilter::claude);
    EXPECT_TRUE(model->selectedModelID.get());
}

TEST_F(AppModelTest, navigationRemembersTheLastTabOutsideSettings)
{
    struct Step
    {
        std::vector<std::optional<AppTab>> writes; // nullopt: exitSettings()
        AppTab active;
        AppTab remembered;
    };
    const Step steps[] = {
        {{std::nullopt}, AppTab::overview, AppTab::overview},
        {{AppTab::models, AppTab::settings, std::nullopt}, AppTab::models, AppTab::models},
        {{AppTab::history, AppTab::settings, std::nullopt, AppTab::settings, std::nullopt},
         AppTab::history,
         AppTab::history},
        {{AppTab::deals, AppTab::settings, AppTab::history}, AppTab::history, AppTab::history},
        {{AppTab::deals, AppTab::settings}, AppTab::settings, AppTab::deals},
    };
    for (const auto& step : steps) {
        ModelFixture fixture;
        auto model = fixture.makeModel();
        for (const auto& write : step.writes) {
            if (write)
                model->activeTab = *write;
            else
                model->exitSettings();
        }
        EXPECT_EQ(model->activeTab.get(), step.active);
        EXPECT_EQ(model->lastDashboardTab(), step.remembered);
    }

    auto model = f.makeModel();
    model->settingsSection = SettingsSection::appearance;
    model->activeTab = AppTab::settings;
    model->exitSettings();
    model->activeTab = AppTab::settings;
    EXPECT_EQ(model->settingsSection.get(), SettingsSection::appearance);

    model->activeTab = AppTab::models;
    ChangeCounter changes(*model);
    model->exitSettings(); // not in settings: the same tab is written again
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(model->activeTab.get(), AppTab::models);
}

TEST_F(AppModelTest, selectionAndTheSelectedModel)
{
    auto model = f.makeModel();
    EXPECT_FALSE(model->selectedModel()); // no dashboard

    ModelFixture withModels;
    withModels.history.saved = AnalyticsReport{};
    withModels.dashboard.models = {modelNamed("gpt-5.4"), modelNamed("gpt-5.5"), modelNamed("Other (3 models)")};
    model = withModels.makeModel();
    EXPECT_EQ(model->selectedModel()->model, "gpt-5.4"); // the default is the first

    model->select(withModels.dashboard.models[1]);
    EXPECT_EQ(model->selectedModel()->model, "gpt-5.5");
    model->select(withModels.dashboard.models[2]); // the folded row is not selectable
    EXPECT_EQ(model->selectedModel()->model, "gpt-5.5");

    model->selectedModelID = std::string("codex|Codex|vanished");
    EXPECT_EQ(model->selectedModel()->model, "gpt-5.4");
    EXPECT_EQ(model->selectedModelID.get(), "codex|Codex|vanished");

    ModelFixture empty;
    empty.history.saved = AnalyticsReport{};
    model = empty.makeModel();
    EXPECT_FALSE(model->selectedModel());
}

TEST_F(AppModelTest, claudeCoverageNote)
{
    const auto note = [](std::vector<std::pair<ProviderKind, std::string>> days) {
        ModelFixture fixture;
        fixture.history.saved = reportWithDays(std::move(days));
        return fixture.makeModel()->claudeCoverageNote();
    };
    EXPECT_EQ(note({{ProviderKind::codex, "2025-01-02"}, {ProviderKind::claude, "2025-02-10"}}),
              "Claude counted from Feb 10 \u2014 Claude Code deletes its logs after ~30 days, so earlier Claude work "
              "isn't on disk to measure");
    EXPECT_FALSE(note({{ProviderKind::codex, "2025-02-10"}, {ProviderKind::claude, "2025-02-10"}}));
    EXPECT_FALSE(note({{ProviderKind::claude, "2025-02-10"}, {ProviderKind::claude, "2025-03-10"}}));
    EXPECT_FALSE(note({{ProviderKind::codex, "2025-01-02"}}));
    EXPECT_FALSE(note({{ProviderKind::codex, "2025-01-02"}, {ProviderKind::claude, "2025-02-30"}}));
    EXPECT_FALSE(note({}));
    EXPECT_FALSE(f.makeModel()->claudeCoverageNote());
}

// A view's callback acts on the model while it lives, passes its arguments on, keeps no model alive
// and does nothing once the model is gone.
TEST_F(AppModelTest, aModelActionActsOnlyWhileTheModelLives)
{
    auto model = f.makeModel();
    const auto show = onModel(model, [](AppModel& m, AppTab tab) { m.activeTab = tab; });
    show(AppTab::models);
    EXPECT_EQ(model->activeTab.get(), AppTab::models);

    const std::weak_ptr<AppModel> watched = model;
    model.reset();
    EXPECT_TRUE(watched.expired());
    show(AppTab::history);
}

TEST_F(AppModelTest, outsideActionsGoToTheDesktop)
{
    testing::TempHome home;
    f.history.file = home.path() / "analytics-report-v3.json";
    f.limits.recent = 2;
    auto model = f.makeModel();
    model->openCodexUsage();
    model->openClaudeUsage();
    EXPECT_EQ(f.desktop.openedUrls, (std::vector<std::string>{"https://chatgpt.com/codex/settings/usage",
                                                              "https://claude.ai/settings/usage"}));
    model->revealRawActivity();
    EXPECT_TRUE(f.desktop.revealedFiles.empty());
    home.write("analytics-report-v3.json", "{}");
    model->revealRawActivity();
    EXPECT_EQ(f.desktop.revealedFiles, std::vector<std::filesystem::path>{f.history.file});
    EXPECT_EQ(model->dealsBadgeCount(), 2u);
}

TEST_F(AppModelTest, aModelReleasedDuringAScanIsReleasedOnTheMainThreadAfterTheOutcome)
{
    auto model = f.makeModel();
    const std::weak_ptr<AppModel> weak = model;
    model->refreshLimits(false);
    f.history.hold();
    model->refreshHistory();
    ASSERT_TRUE(f.history.waitForRunningScan());
    auto lateCompletion = std::move(f.limits.pending.front());
    model.reset();
    EXPECT_FALSE(weak.expired()); // the running scan holds it

    f.history.release();
    ASSERT_TRUE(f.runUntil([&] { return weak.expired(); }));
    lateCompletion(stateWithPlan("late")); // a completion that finds the model gone does nothing
}

// The real store, calculator and Cursor reader on a temporary home with two session logs.
TEST(AppModelHistory, aRealScanOfSessionLogsIsPublished)
{
    testing::TempHome home;
    home.write(".codex/sessions/2026/03/09/rollout-2026-03-09T14-00-00-a.jsonl",
               R"({"timestamp":"2026-03-09T14:00:01.000Z","type":"turn_context","payload":{"model":"gpt-5.4"}})"
               "\n"
               R"({"timestamp":"2026-03-09T14:00:02.000Z","type":"event_msg","payload":{"type":"token_count","info":)"
               R"({"total_token_usage":{"input_tokens":1000,"cached_input_tokens":0,"output_tokens":50,)"
               R"("total_tokens":1050},"last_token_usage":{"input_tokens":1000,"cached_input_tokens":200,)"
               R"("output_tokens":50,"total_tokens":1050}}}})"
               "\n");
    home.write(".claude/projects/-home-dev-p/s1.jsonl",
               R"({"type":"assistant","message":{"model":"claude-sonnet-4-5-20250929","id":"msg_1","usage":)"
               R"({"input_tokens":4,"cache_read_input_tokens":900,"output_tokens":40}},"timestamp":)"
               R"("2026-03-10T14:00:00.000Z"})"
               "\n");
    testing::ModelFixture f;
    f.clock.advance(analytics::TarnwickFormat::dayDate("2026-03-11")->secondsSince(f.clock.now()));
    AppModelServices services{std::move(f.ownedLimits), storeHistory(home.paths(), f.clock), cursorReader(home.paths()),
                              dashboardCalculator(), std::move(f.ownedDesktop)};
    auto model = AppModel::create(std::move(services), f.main, f.clock);
    EXPECT_FALSE(model->report.get());

    model->refreshHistory();
    ASSERT_TRUE(f.runUntil([&] { return !model->isIndexingHistory.get(); }));
    ASSERT_FALSE(model->analyticsError.get()) << *model->analyticsError.get();
    ASSERT_TRUE(model->report.get());
    std::uint64_t codex = 0;
    std::uint64_t claude = 0;
    for (const auto& record : model->report.get()->records)
        (record.provider == ProviderKind::codex ? codex : claude) += record.tokens;
    EXPECT_EQ(codex, 1050u);
    EXPECT_EQ(claude, 944u);
    ASSERT_TRUE(model->dashboard.get());
    EXPECT_EQ(model->dashboard.get()->models.size(), 2u);
    EXPECT_FALSE(model->cursorActivity.get()); // no Cursor database in this home
}

TEST(AppTabNames, rawValuesAreExact)
{
    for (const auto tab : allAppTabs)
        EXPECT_EQ(appTabFromRawValue(rawValue(tab)), tab);
    EXPECT_FALSE(appTabFromRawValue("Overview"));
    EXPECT_FALSE(appTabFromRawValue(""));
    EXPECT_EQ(settingsSectionFromRawValue("menubar"), SettingsSection::menubar);
    EXPECT_EQ(title(SettingsSection::companion), "iPhone & Watch");
    EXPECT_EQ(icon(AppTab::history), "clock.arrow.circlepath");
}

} // namespace
} // namespace tarnwick::app

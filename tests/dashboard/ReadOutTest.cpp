// What a screen reader hears of the dashboard: rows read as one sentence with their units, and no
// decoration (a meter, a logo, a switch's row texts) read on its own.
#include "SettingsScene.h"
#include "GeneratedHistory.h"
#include "analytics/TarnwickFormat.h"
#include "dashboard/history/DailyHistoryCard.h"
#include "dashboard/models/ModelTable.h"
#include "dashboard/overview/CompactModelList.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tarnwick::dashboard {
namespace {

using analytics::ModelSummary;

class ReadOutTest : public SettingsScene
{
protected:
    std::vector<ui::AccessibilityElement> elements() { return scene.accessibilityElements(); }
    std::vector<std::string> labels()
    {
        std::vector<std::string> out;
        for (const auto& e : elements())
            out.push_back(e.label);
        return out;
    }
};

ModelSummary summary(limits::ProviderKind provider, std::string harness, std::string model, std::uint64_t tokens,
                     double worth, double share)
{
    ModelSummary row;
    row.provider = provider;
    row.harness = std::move(harness);
    row.model = std::move(model);
    row.tokens = tokens;
    row.apiEquivalent = worth;
    row.share = share;
    return row;
}

TEST_F(ReadOutTest, rowsReadAsOneSentenceWithTheirUnits)
{
    auto snapshot = std::make_shared<analytics::DashboardSnapshot>();
    snapshot->displayModels = {
        summary(limits::ProviderKind::claude, "Claude Code", "claude-opus-4-1", 2'410'000, 104, 0.185),
        summary(limits::ProviderKind::codex, "Codex CLI", "gpt-5-codex", 950'000, 1234.5, 0.05),
    };
    const auto opus = analytics::TarnwickFormat::modelDisplayName("claude-opus-4-1");
    const auto codex = analytics::TarnwickFormat::modelDisplayName("gpt-5-codex");
    show(ui::component(CompactModelList{snapshot}), {520, 300});
    auto shown = labels();
    EXPECT_NE(std::find(shown.begin(), shown.end(), opus + ", Claude Code, 18.5 percent, 104 dollars"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), codex + ", Codex CLI, 5.0 percent, 1.2 thousand dollars"),
              shown.end());
    // The row's pieces are not read again on their own.
    for (const auto* piece : {"18.5%", "$104", "Claude Code"})
        EXPECT_EQ(std::find(shown.begin(), shown.end(), piece), shown.end()) << piece;

    // A model row names the model as shown and says every figure with its unit, worth included, in
    // its name (an accessible value would not reach a screen reader).
    show(ui::component(ModelRow{snapshot->displayModels[0], 0.185, false, [] {}}), {800, 60});
    ASSERT_EQ(elements().size(), 1u);
    EXPECT_EQ(elements()[0].label, opus + ", 2.41 million tokens, 18.5 percent of your usage, 104 dollars worth");
    EXPECT_EQ(elements()[0].value, "");

    const struct
    {
        analytics::DashboardCalculator::DayRow row;
        const char* spoken;
    } days[] = {
        {{*analytics::TarnwickFormat::dayDate("2026-03-10"), "2026-03-10", 2'410'000, 104, "Claude Opus 4.1",
          limits::ProviderKind::claude},
         "Tuesday, March 10, 2.41 million tokens, 104 dollars worth, top model Claude Opus 4.1"},
        {{*analytics::TarnwickFormat::dayDate("2026-03-11"), "2026-03-11", 0, 0, std::nullopt, std::nullopt},
         "Wednesday, March 11, 0 tokens, 0 dollars worth"},
    };
    for (const auto& day : days)
        EXPECT_EQ(DailyHistoryCard::spokenRow(day.row), day.spoken);
}

// Every pane and settings section with a three-year history: no element without a name but a
// group holding others, no logo beside its own name, and each switch read once by its title.
TEST_F(ReadOutTest, decorationsAreNotReadOnTheirOwn)
{
    model = fixture->makeModel();
    model->dashboard = testing::generatedSnapshot();
    model->report = std::make_shared<analytics::AnalyticsReport>(testing::generatedHistory(120));
    const auto check = [&](const std::string& where) {
        SCOPED_TRACE(where);
        const auto all = elements();
        ASSERT_GT(all.size(), 5u);
        std::map<std::string, int> counts;
        for (const auto& e : all) {
            if (e.children.empty())
                EXPECT_FALSE(e.label.empty()) << "an unnamed element, value " << e.value;
            ++counts[e.label];
        }
        for (const auto& e : all)
            if (hasTrait(e.traits, ui::AccessibilityTraits::image))
                EXPECT_EQ(counts[e.label], 1) << "a logo beside its name " << e.label;
        for (const auto& e : all)
            if (hasTrait(e.traits, ui::AccessibilityTraits::toggle)) {
                EXPECT_EQ(counts[e.label], 1) << "a switch's title read twice " << e.label;
                EXPECT_EQ(std::count_if(all.begin(), all.end(), [&](const auto& o) { return o.label == e.hint; }), 0)
                    << "a switch's subtitle read on its own " << e.hint;
            }
    };
    for (const auto tab : {app::AppTab::overview, app::AppTab::models, app::AppTab::history}) {
        model->activeTab = tab;
        show(ui::component(DashboardView{})
                 .environment<CompanionSettingsKey>(companion)
                 .environment<InstallationInfoKey>(InstallationInfo{false, "/usr/local/bin/tarnwick"}),
             {1140, 2400});
        advance(2);
        check(std::string(app::title(tab)));
    }
    for (const auto section : app::allSettingsSections) {
        showSection(section);
        check(std::string(app::title(section)));
    }
}

} // namespace
} // namespace tarnwick::dashboard

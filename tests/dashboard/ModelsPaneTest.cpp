// The models pane: its header, the table's rows, meters, marks, hover and selection, and the
// inspector of the selected model.
#include "DashboardScene.h"
#include "dashboard/chart/SpokenSeries.h"
#include "dashboard/models/ModelCharts.h"
#include "analytics/TarnwickFormat.h"
#include "dashboard/models/ModelInspector.h"
#include "dashboard/models/ModelTable.h"
#include "dashboard/models/ModelsPane.h"
#include "design/TarnwickPalette.h"

#include <gtest/gtest.h>
#include <map>

namespace tarnwick::dashboard {
namespace {

using analytics::DashboardSnapshot;
using analytics::ModelSummary;
using analytics::PricingQuality;
using limits::ProviderKind;

ModelSummary summary(std::optional<ProviderKind> provider, std::string model, std::uint64_t tokens, double share,
                     PricingQuality quality = PricingQuality::exact)
{
    ModelSummary s;
    s.provider = provider;
    s.harness = provider ? std::string(limits::displayName(*provider)) : "Mixed";
    s.model = std::move(model);
    s.tokens = tokens;
    s.share = share;
    s.apiEquivalent = static_cast<double>(tokens) / 1000;
    s.pricingQuality = quality;
    s.pricingReference = quality == PricingQuality::proxy ? "claude-sonnet-4-5 (proxy)" : "gpt-5-codex";
    s.events = 1234;
    return s;
}

const ModelSummary codex = summary(ProviderKind::codex, "gpt-5-codex", 500'000, 0.5);
const ModelSummary sonnet = summary(ProviderKind::claude, "claude-sonnet-4-6", 300'000, 0.3, PricingQuality::proxy);
const ModelSummary haiku = summary(ProviderKind::claude, "claude-haiku-4-5", 120'000, 0.12);
const ModelSummary mini = summary(ProviderKind::codex, "gpt-5-mini", 80'000, 0.08);
const ModelSummary folded = summary(std::nullopt, "Other (2 models)", 200'000, 0.2);

// Made in the tests, once the time zone is pinned.

DashboardSnapshot snapshotOf(std::vector<ModelSummary> models, std::vector<ModelSummary> display)
{
    DashboardSnapshot s;
    s.startDate = *analytics::TarnwickFormat::dayDate("2026-07-13");
    s.endDate = *analytics::TarnwickFormat::dayDate("2026-08-11");
    for (const auto& m : models)
        s.totalTokens += m.tokens;
    s.models = std::move(models);
    s.displayModels = std::move(display);
    return s;
}

DashboardSnapshot fourModels()
{
    return snapshotOf({codex, sonnet, haiku, mini}, {codex, sonnet, folded});
}

TEST(ModelTable, meterIsTheShareAgainstTheLargestRow)
{
    const struct
    {
        double share, top, fraction;
    } cases[] = {{0.5, 0.5, 1}, {0.25, 0.5, 0.5}, {0, 0, 0}, {0.3, 0, 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ModelRow::meterFraction(c.share, c.top), c.fraction) << c.share << " of " << c.top;
    EXPECT_DOUBLE_EQ(ModelTable::topShare({}), 1);
    EXPECT_DOUBLE_EQ(ModelTable::topShare({sonnet, folded, codex}), 0.5);
}

TEST(ModelTable, rowReadsAsOneSentenceWithItsWorthAndUnits)
{
    const struct
    {
        const ModelSummary* row;
        std::string spoken;
    } cases[] = {
        {&codex, "GPT-5 Codex, 500.0 thousand tokens, 50.0 percent of your usage, 500 dollars worth"},
        {&folded, "Other (2 models), 200.0 thousand tokens, 20.0 percent of your usage, 200 dollars worth"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModelRow::accessibilityLabel(*c.row), c.spoken);
}

TEST(ModelInspector, linesAndPricingNote)
{
    const auto lines = ModelInspector::lines(codex);
    const std::vector<InspectorLine> expected{
        {"Tokens", "500.0K"},
        {"Worth at pay-per-use rates", "$500"},
        {"Share of your usage", "50.0%"},
        {"Requests", "1,234"},
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(ModelInspector::pricingNote(codex), (PricingNote{"checkmark.seal", "Priced from the public rate card", false}));
    EXPECT_EQ(ModelInspector::pricingNote(sonnet),
              (PricingNote{"questionmark.circle", "Priced like claude-sonnet-4-5 (proxy)", true}));
}

TEST(ModelsPane, subtitleCountsModelsAndTokens)
{
    const auto snapshot = fourModels();
    EXPECT_EQ(ModelsPane::subtitle(snapshot), "4 models \u00B7 1.00M tokens \u00B7 " + snapshot.periodLabel());
}

class ModelsPaneScene : public DashboardScene
{
protected:
    void showPane(std::optional<DashboardSnapshot> snapshot, design::ColorScheme scheme = design::ColorScheme::light)
    {
        model = fixture->makeModel();
        model->dashboard = std::move(snapshot);
        show(ui::component(ModelsPane{}), {1140, 780}, scheme);
    }
    // The model name drawn inside the row fill of the given colour, if any.
    std::optional<std::string> rowUnder(const design::Color& fill)
    {
        for (const auto& [op, item] : scene.displayList().drawnOf<ui::FillOp>()) {
            if (!(op->paint == ui::Paint(fill)) || item.opacity <= 0)
                continue;
            for (const auto& text : scene.displayList().texts())
                if (item.bounds.contains(text.frame.center()) && text.font.size == 12.5)
                    return text.text;
        }
        return std::nullopt;
    }
    std::optional<std::string> highlighted()
    {
        return rowUnder(design::TarnwickPalette::resolve(design::ColorScheme::light).surfaceRaised);
    }
    int count(const std::string& text)
    {
        int n = 0;
        for (const auto& t : scene.displayList().texts())
            n += t.text == text;
        return n;
    }
};

TEST_F(ModelsPaneScene, withoutDashboardOnlyTheLoadingStateShows)
{
    showPane(std::nullopt);
    EXPECT_FALSE(drawn("Where it went"));
    EXPECT_FALSE(drawn("BY MODEL"));
}

TEST_F(ModelsPaneScene, zeroModelsShowTheHeaderAloneWithoutInspectorButWithTheChart)
{
    showPane(snapshotOf({}, {}));
    const auto period = fourModels().periodLabel();
    EXPECT_TRUE(drawn("0 models \u00B7 0 tokens \u00B7 " + period));
    EXPECT_TRUE(drawn("MODEL"));
    EXPECT_TRUE(drawn("WORTH"));
    EXPECT_FALSE(drawn("INSPECTOR"));
    const auto texts = scene.displayList().texts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const auto& t) { return t.text.starts_with("DAILY WORTH \u00B7 JUL 13"); }));
}

TEST_F(ModelsPaneScene, selectionFollowsTheModel)
{
    showPane(fourModels());
    // Nothing picked: the first model is highlighted and inspected.
    EXPECT_EQ(highlighted(), "GPT-5 Codex");
    EXPECT_EQ(count("GPT-5 Codex"), 2);
    EXPECT_TRUE(drawn("Priced from the public rate card"));

    // A click selects the row; the inspector follows.
    clickText("Claude Sonnet 4 6");
    EXPECT_EQ(model->selectedModelID.get(), sonnet.id());
    EXPECT_EQ(highlighted(), "Claude Sonnet 4 6");
    EXPECT_EQ(count("Claude Sonnet 4 6"), 2);
    EXPECT_EQ(count("GPT-5 Codex"), 1);
    EXPECT_TRUE(drawn("Priced like claude-sonnet-4-5 (proxy)"));

    // The folded row cannot be picked.
    clickText("Other (2 models)");
    EXPECT_EQ(model->selectedModelID.get(), sonnet.id());

    // A selection folded away stays inspected while no row is highlighted.
    model->dashboard = snapshotOf({codex, sonnet, haiku, mini}, {codex, folded});
    settle();
    EXPECT_EQ(highlighted(), std::nullopt);
    EXPECT_EQ(count("Claude Sonnet 4 6"), 1);

    // A selection that vanished from the models: the first is highlighted and inspected again.
    model->dashboard = snapshotOf({haiku, mini}, {haiku, mini});
    settle();
    EXPECT_EQ(highlighted(), "Claude Haiku 4 5");
    EXPECT_EQ(count("Claude Haiku 4 5"), 2);
    // The header, formatted once per dashboard, follows the new one.
    EXPECT_TRUE(drawn(ModelsPane::subtitle(*model->dashboard.get())));
    EXPECT_FALSE(drawn(ModelsPane::subtitle(fourModels())));
}

TEST_F(ModelsPaneScene, rowsReadAsOneElementEachWithTheSelectedOneSelected)
{
    showPane(fourModels());
    clickText("Claude Sonnet 4 6");
    struct Row
    {
        bool selected;
        bool button;
        bool focusable;
    };
    std::map<std::string, Row> rows;
    for (const auto& element : scene.accessibilityElements())
        rows[element.label] = {ui::hasTrait(element.traits, ui::AccessibilityTraits::selected),
                               ui::hasTrait(element.traits, ui::AccessibilityTraits::button), element.focusable};
    for (const auto* row : {&codex, &sonnet, &folded}) {
        SCOPED_TRACE(row->model);
        const auto found = rows.find(ModelRow::accessibilityLabel(*row));
        ASSERT_NE(found, rows.end());
        EXPECT_EQ(found->second.selected, row == &sonnet);
        EXPECT_EQ(found->second.button, row != &folded) << "the folded row picks nothing";
        EXPECT_TRUE(found->second.focusable) << "the keyboard reaches every row, the folded one too";
    }
    // Tab reaches the folded row, and Space there changes nothing.
    ASSERT_TRUE(tabTo(ModelRow::accessibilityLabel(folded)));
    press(Qt::Key_Space);
    EXPECT_EQ(model->selectedModelID.get(), sonnet.id());
}

// A model chosen from the keyboard is said with what the inspector now shows, once.
TEST_F(ModelsPaneScene, choosingARowSaysWhatTheInspectorShows)
{
    showPane(fourModels());
    EXPECT_TRUE(announced().empty()) << "the first model is inspected without a word";
    ASSERT_TRUE(tabTo(ModelRow::accessibilityLabel(sonnet)));
    press(Qt::Key_Space);
    EXPECT_EQ(model->selectedModelID.get(), sonnet.id());
    EXPECT_EQ(announced(), std::vector<std::string>{"Inspector: " + ModelRow::accessibilityLabel(sonnet)});
    EXPECT_EQ(focusedLabel(), ModelRow::accessibilityLabel(sonnet));
    advance(6);
    press(Qt::Key_Space); // the same row again: nothing changed, nothing said
    EXPECT_TRUE(announced().empty());
}

// The daily worth chart and the inspector's seven days read as charts, not as their axis labels:
// one element each whose description speaks the period, and whose days the arrows walk.
TEST_F(ModelsPaneScene, theChartsReadTheirSeriesDayByDay)
{
    auto snapshot = fourModels();
    for (int day = 7; day <= 11; ++day) {
        analytics::DailyValuePoint point;
        point.day = "2026-08-" + std::string(day < 10 ? "0" : "") + std::to_string(day);
        point.date = *analytics::TarnwickFormat::dayDate(point.day);
        point.codexAPI = 10.0 * day;
        point.tokens = 1000u * static_cast<std::uint64_t>(day);
        snapshot.daily.push_back(point);
    }
    showPane(snapshot);
    // The chart of that name (the inspector's "Last 7 days" is also a text above its chart).
    const auto element = [this](const std::string& label) -> std::optional<ui::AccessibilityElement> {
        for (const auto& e : scene.accessibilityElements())
            if (e.label == label && ui::hasTrait(e.traits, ui::AccessibilityTraits::chart))
                return e;
        return std::nullopt;
    };
    for (const char* label : {DailyWorthChart::accessibilityLabel, ModelSparkline::accessibilityLabel}) {
        SCOPED_TRACE(label);
        const auto chart = element(label);
        ASSERT_TRUE(chart);
        EXPECT_TRUE(ui::hasTrait(chart->traits, ui::AccessibilityTraits::chart));
        EXPECT_TRUE(chart->focusable);
        EXPECT_FALSE(chart->hint.empty());
        EXPECT_TRUE(chart->children.empty()) << "no axis label is an element of its own";
    }
    EXPECT_EQ(element(DailyWorthChart::accessibilityLabel)->hint, DailyWorthChart::spokenSummary(snapshot.daily));

    ASSERT_TRUE(tabTo(DailyWorthChart::accessibilityLabel));
    EXPECT_TRUE(press(Qt::Key_End));
    EXPECT_TRUE(press(Qt::Key_Left));
    const auto& day = snapshot.daily[snapshot.daily.size() - 2];
    const std::string spoken = DailyWorthChart::spokenDay(day);
    // The day holds the accessible focus in the chart's place, and leads the chart's description.
    const auto elements = scene.accessibilityElements();
    const auto active = std::find_if(elements.begin(), elements.end(), [](const auto& e) {
        return ui::hasTrait(e.traits, ui::AccessibilityTraits::activeItem);
    });
    ASSERT_NE(active, elements.end());
    EXPECT_EQ(active->label, spoken);
    EXPECT_TRUE(element(DailyWorthChart::accessibilityLabel)->hint.starts_with(spoken + ". "));
    EXPECT_TRUE(spoken.ends_with(" worth")) << spoken;
}

// Left and Right from no day start at the last; Home and End go to the ends; other keys are left.
TEST(SpokenSeries, keysMoveTheHighlightWithinTheDays)
{
    using chart::SpokenSeries;
    const struct
    {
        int key;
        std::optional<std::size_t> at;
        std::optional<std::size_t> next;
    } cases[] = {
        {Qt::Key_Left, std::nullopt, 4}, {Qt::Key_Right, std::nullopt, 4}, {Qt::Key_Left, 2, 1},
        {Qt::Key_Left, 0, 0},            {Qt::Key_Right, 4, 4},            {Qt::Key_Right, 1, 2},
        {Qt::Key_Home, 3, 0},            {Qt::Key_End, 0, 4},              {Qt::Key_Up, 2, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpokenSeries::step(c.key, c.at, 5), c.next) << c.key << " from " << c.at.value_or(99);
    EXPECT_EQ(SpokenSeries::step(Qt::Key_Left, std::nullopt, 0), std::nullopt);
}

TEST_F(ModelsPaneScene, hoverFillsOnlyAnUnselectedRow)
{
    showPane(fourModels());
    const auto palette = design::TarnwickPalette::resolve(design::ColorScheme::light);
    const auto faint = palette.text.opacity(0.04);
    const auto sonnetName = drawn("Claude Sonnet 4 6");
    ASSERT_TRUE(sonnetName);
    scene.pointerMoved(sonnetName->frame.center());
    settle();
    advance(1);
    EXPECT_EQ(rowUnder(faint), "Claude Sonnet 4 6");
    EXPECT_EQ(highlighted(), "GPT-5 Codex");

    scene.pointerMoved(drawn("GPT-5 Codex")->frame.center());
    settle();
    advance(1);
    EXPECT_EQ(rowUnder(faint), std::nullopt);
    EXPECT_EQ(highlighted(), "GPT-5 Codex");
}

TEST_F(ModelsPaneScene, proxyMarkAndNamesCarryTooltips)
{
    showPane(fourModels());
    int marks = 0;
    for (const auto& t : scene.displayList().texts())
        if (t.text == "~") {
            ++marks;
            EXPECT_EQ(scene.tooltipAt(t.frame.center()), std::string(ModelRow::proxyHelp));
        }
    EXPECT_EQ(marks, 1);
    EXPECT_EQ(scene.tooltipAt(drawn("GPT-5 Codex")->frame.center()), "gpt-5-codex");
}

TEST_F(DashboardScene, aTableClickReportsItsRowButNotTheFoldedOne)
{
    std::vector<std::string> picked;
    show(ui::component(ModelTable{{codex, folded}, std::nullopt,
                                  [&picked](const ModelSummary& row) { picked.push_back(row.model); }}),
         {800, 300});
    clickText("Other (2 models)");
    clickText("GPT-5 Codex");
    EXPECT_EQ(picked, std::vector<std::string>{"gpt-5-codex"});
}

} // namespace
} // namespace tarnwick::dashboard

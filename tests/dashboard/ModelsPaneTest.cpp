// The models pane: its header, the table's rows, meters, marks, hover and selection, and the
// inspector of the selected model.
#include "DashboardScene.h"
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
        bool enabled;
        bool focusable;
    };
    std::map<std::string, Row> rows;
    for (const auto& element : scene.accessibilityElements())
        rows[element.label] = {ui::hasTrait(element.traits, ui::AccessibilityTraits::selected), element.enabled,
                               element.focusable};
    for (const auto* row : {&codex, &sonnet, &folded}) {
        SCOPED_TRACE(row->model);
        const auto found = rows.find(ModelRow::accessibilityLabel(*row));
        ASSERT_NE(found, rows.end());
        EXPECT_EQ(found->second.selected, row == &sonnet);
        EXPECT_EQ(found->second.enabled, row != &folded) << "the folded row cannot be picked";
        EXPECT_EQ(found->second.focusable, row != &folded) << "Tab passes over it, so it is no stop";
    }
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

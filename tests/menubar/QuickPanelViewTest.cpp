#include "PanelScene.h"
#include "fakes/AppModelFakes.h"
#include "fakes/TestArtifacts.h"
#include "menubar/PanelEnvironment.h"
#include "menubar/QuickPanelView.h"
#include "menubar/QuickProviderCard.h"
#include "ui/RenderToImage.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace tarnwick::menubar {
namespace {

using limits::LimitsState;
using limits::ProviderIdentity;
using limits::ProviderSnapshot;

std::vector<std::string> ids(const std::vector<ProviderSnapshot>& snapshots)
{
    std::vector<std::string> result;
    for (const auto& s : snapshots)
        result.push_back(s.provider.id);
    return result;
}

class QuickPanelViewTest : public PanelScene
{
protected:
    // A model whose limits are `state`, at the scene's clock.
    std::shared_ptr<app::AppModel> model(LimitsState state)
    {
        fixture.limits.current = state;
        auto made = fixture.makeModel();
        made->limits = std::move(state);
        return made;
    }
    void showPanel(const std::shared_ptr<app::AppModel>& appModel,
                   design::ColorScheme scheme = design::ColorScheme::light)
    {
        show(quickPanelView([this] { ++dashboardOpened; }, [this] { ++settingsOpened; }, [this] { ++quitCalled; },
                            [this](double height) { heights.push_back(height); }),
             std::nullopt, scheme, ui::Environment().with<AppModelKey>(appModel));
    }

    testing::ModelFixture fixture;
    int dashboardOpened = 0;
    int settingsOpened = 0;
    int quitCalled = 0;
    std::vector<double> heights;
};

LimitsState fourProviders()
{
    auto claude = reading(ProviderIdentity::claude(), 18,
                          {window("Current session", 40, 3 * 3600), window("All models · Weekly", 82, 2.5 * 86400),
                           window("Opus · Weekly", 60, 2.5 * 86400)});
    auto codex = reading(ProviderIdentity::codex(), 62.5, {window("5-hour session", 37.5, 7200)});
    codex.plan = "Plus";
    auto router = reading(catalogueIdentity("openrouter", "OpenRouter"), 90);
    auto groq = reading(catalogueIdentity("groq", "Groq", "F55036"), 80);
    return LimitsState{{codex, claude, router, groq}};
}

TEST_F(QuickPanelViewTest, quietProvidersFoldIntoOneRowOnlyInPairs)
{
    const auto at = [](const char* id, std::optional<double> remaining) {
        if (!remaining)
            return ProviderSnapshot::placeholder(catalogueIdentity(id, id), "Waiting");
        return reading(catalogueIdentity(id, id), *remaining);
    };
    const struct
    {
        const char* name;
        LimitsState limits;
        bool hide;
        std::vector<std::string> quiet;
        std::vector<std::string> cards;
    } cases[] = {
        {"two fold", {{at("a", 80), at("b", 90), at("c", 20)}}, true, {"a", "b"}, {"c"}},
        {"one keeps its card", {{at("a", 80), at("c", 20)}}, true, {}, {"c", "a"}},
        {"75 is quiet", {{at("a", 75), at("b", 75)}}, true, {"a", "b"}, {}},
        {"74.9 is not", {{at("a", 75), at("b", 74.9)}}, true, {}, {"b", "a"}},
        {"no reading is a card, last", {{at("n", std::nullopt), at("a", 80), at("b", 90)}}, true, {"a", "b"}, {"n"}},
        {"setting off", {{at("a", 80), at("b", 90), at("c", 20)}}, false, {}, {"c", "a", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto folded = QuickPanelView::fold(c.limits, c.hide);
        EXPECT_EQ(ids(folded.quiet), c.quiet);
        EXPECT_EQ(ids(folded.cards), c.cards);
    }
}

TEST_F(QuickPanelViewTest, onlyHeightsAboveFortyReachTheHost)
{
    EXPECT_EQ(QuickPanelView::heightToReport(0), std::nullopt);
    EXPECT_EQ(QuickPanelView::heightToReport(40), std::nullopt);
    EXPECT_EQ(QuickPanelView::heightToReport(41), 41.0);

    showPanel(model(fourProviders()));
    ASSERT_FALSE(heights.empty());
    EXPECT_EQ(heights.back(), scene.size().height());
    EXPECT_EQ(scene.size().width(), QuickPanelView::width);
}

TEST_F(QuickPanelViewTest, showsCardsQuietRowAndFooter)
{
    const auto appModel = model(fourProviders());
    showPanel(appModel);
    EXPECT_TRUE(drawsText("Claude hits its weekly cap first"));
    EXPECT_TRUE(drawsText("Codex"));
    EXPECT_TRUE(drawsText("Claude"));
    EXPECT_TRUE(drawsText("Groq · OpenRouter — plenty left")); // by urgency: 80 before 90
    EXPECT_TRUE(drawsText("Open Tarnwick"));
    EXPECT_TRUE(drawsText(QuickPanelView::shortcutHint));
    EXPECT_TRUE(drawsText("live"));

    app::SettingsStore::shared().hideQuietProviders.set(false);
    show(ui::text("reset")); // a fresh scene for the rebuilt panel
    showPanel(appModel);
    EXPECT_FALSE(drawsText("Groq · OpenRouter — plenty left"));
    EXPECT_TRUE(drawsText("OpenRouter"));
    EXPECT_TRUE(drawsText("Groq"));
}

TEST_F(QuickPanelViewTest, dashboardButtonAndOverflowMenuRunTheirActions)
{
    const auto appModel = model(fourProviders());
    showPanel(appModel);
    tap(scene.displayList().text("Open Tarnwick")->frame.center());
    EXPECT_EQ(dashboardOpened, 1);
    EXPECT_TRUE(scene.keyPressed(Qt::Key_D, Qt::ControlModifier));
    EXPECT_EQ(dashboardOpened, 2);
    scene.keyPressed(Qt::Key_D, Qt::NoModifier);
    EXPECT_EQ(dashboardOpened, 2);

    const QRectF panel(QPointF(0, 0), scene.size());
    const QPointF trigger = scene.frameOf(QuickPanelView::overflowTriggerId)->center();
    EXPECT_EQ(trigger.x(), panel.right() - 14 - 13);
    const struct
    {
        const char* item;
        std::function<bool()> happened;
    } items[] = {
        {"Open Codex Usage Page",
         [&] { return fixture.desktop.openedUrls == std::vector<std::string>{std::string(app::AppModel::codexUsageURL)}; }},
        {"Open Claude Usage Page", [&] { return fixture.desktop.openedUrls.size() == 2; }},
        {"Settings…", [&] { return settingsOpened == 1; }},
        {"Quit Tarnwick", [&] { return quitCalled == 1; }},
    };
    for (const auto& item : items) {
        SCOPED_TRACE(item.item);
        EXPECT_FALSE(drawsText(item.item));
        tap(trigger);
        const auto drawn = scene.displayList().text(item.item);
        ASSERT_TRUE(drawn.has_value());
        // The menu opens upwards, inside the panel.
        EXPECT_GE(drawn->frame.top(), 0);
        EXPECT_LT(drawn->frame.bottom(), panel.bottom() - 40);
        // Its last row ends (6 of row padding and 4 of panel padding) 4 points above the trigger.
        const double menuBottom = scene.displayList().text("Quit Tarnwick")->frame.bottom() + 10;
        EXPECT_NEAR(menuBottom, scene.frameOf(QuickPanelView::overflowTriggerId)->top() - 4, 1);
        tap(drawn->frame.center());
        EXPECT_TRUE(item.happened());
        EXPECT_FALSE(drawsText(item.item)); // closed again
    }
}

// A usage page that no browser could open says so under the readings, once to a screen reader, and
// stays a Tab stop until the menu is used again or the panel opens again.
TEST_F(QuickPanelViewTest, aUsagePageThatCannotOpenIsShownAndSaid)
{
    const auto appModel = model(fourProviders());
    showPanel(appModel);
    ASSERT_FALSE(heights.empty());
    const double plainHeight = heights.back();
    const auto choose = [&](const std::string& item) {
        tap(scene.frameOf(QuickPanelView::overflowTriggerId)->center());
        const auto entry = scene.displayList().text(item);
        ASSERT_TRUE(entry.has_value()) << item;
        tap(entry->frame.center());
    };
    const auto focusesOn = [&](const std::string& label) {
        for (int i = 0; i < 12; ++i) {
            scene.moveFocus(true);
            settle();
            for (const auto& e : scene.accessibilityElements())
                if (e.focused && e.label == label)
                    return true;
        }
        return false;
    };
    const platform::Error noBrowser{"desktop", 2, "no web browser could be started on this computer"};
    for (const auto& [item, provider] :
         {std::pair{"Open Codex Usage Page", "Codex"}, {"Open Claude Usage Page", "Claude"}}) {
        SCOPED_TRACE(item);
        fixture.desktop.failure = noBrowser;
        choose(item);
        fixture.desktop.answer();
        settle();
        const std::string said = app::AppModel::usagePageFailedText(provider, noBrowser);
        const auto line = drawn(said);
        ASSERT_TRUE(line.has_value());
        EXPECT_LT(line->frame.bottom(), scene.frameOf(QuickPanelView::overflowTriggerId)->top());
        EXPECT_GT(heights.back(), plainHeight); // the panel grows to hold it
        EXPECT_EQ(announced(), std::vector<std::string>{said});
        advance(6);
        EXPECT_TRUE(announced().empty()); // said once
        EXPECT_TRUE(focusesOn(said));

        // A page that opens takes the line away.
        fixture.desktop.failure.reset();
        choose(item);
        EXPECT_FALSE(drawn(said).has_value());
        EXPECT_EQ(heights.back(), plainHeight);
    }
    EXPECT_EQ(fixture.desktop.openedUrls.size(), 4u);

    // So does the next opening of the panel.
    fixture.desktop.failure = noBrowser;
    choose("Open Claude Usage Page");
    fixture.desktop.answer();
    settle();
    const std::string said = app::AppModel::usagePageFailedText("Claude", noBrowser);
    ASSERT_TRUE(drawn(said).has_value());
    scene.setEnvironment(scene.environment().with<PanelOpeningsKey>({1}));
    settle();
    EXPECT_FALSE(drawn(said).has_value());

    // An opening with a line (a page chosen in the tray item's menu did not open) shows and says it.
    advance(6);
    scene.setEnvironment(scene.environment().with<PanelOpeningsKey>({2, said}));
    settle();
    EXPECT_TRUE(drawn(said).has_value());
    EXPECT_EQ(announced(), std::vector<std::string>{said});
}

TEST_F(QuickPanelViewTest, theOverflowMenuIsWholeInTheShortestPanel)
{
    // Everything quiet: the headline and one quiet row, the shortest panel there is.
    showPanel(model(LimitsState{{reading(catalogueIdentity("a", "A"), 90), reading(catalogueIdentity("b", "B"), 80)}}));
    ASSERT_FALSE(heights.empty());
    const double panelHeight = heights.back();
    ASSERT_LT(panelHeight, 220);
    // The window as the host sizes it for the height the panel asks for.
    const auto windowHeight = [&] { return std::clamp(heights.back(), 220.0, 700.0); };

    tap(scene.frameOf(QuickPanelView::overflowTriggerId)->center());
    for (const char* item : {"Open Codex Usage Page", "Open Claude Usage Page", "Settings…", "Quit Tarnwick"}) {
        SCOPED_TRACE(item);
        const auto drawn = scene.displayList().text(item);
        ASSERT_TRUE(drawn.has_value());
        EXPECT_GE(drawn->frame.top(), 0);
        EXPECT_LE(drawn->frame.bottom(), windowHeight());
    }
    // Below the trigger, the menu's panel (with its row and panel padding) inside the window.
    const double menuBottom = scene.displayList().text("Quit Tarnwick")->frame.bottom() + 10;
    EXPECT_GT(menuBottom, panelHeight);
    EXPECT_LE(menuBottom, windowHeight());

    // Closed again, the window goes back to the panel's own height.
    tap(scene.displayList().text("Settings…")->frame.center());
    EXPECT_EQ(settingsOpened, 1);
    EXPECT_EQ(heights.back(), panelHeight);
}

TEST_F(QuickPanelViewTest, readsAsCardsRowsAndAMenuButton)
{
    const auto state = fourProviders();
    showPanel(model(state));
    const auto elements = scene.accessibilityElements();
    const auto find = [&](auto&& matches) -> const ui::AccessibilityElement* {
        for (const auto& e : elements)
            if (matches(e.label))
                return &e;
        return nullptr;
    };
    const auto named = [&](const std::string& label) { return find([&](const std::string& l) { return l == label; }); };

    // Each card is one element named for its provider and what is left.
    for (const auto& snapshot : {state.providers[0], state.providers[1]}) {
        SCOPED_TRACE(snapshot.provider.name);
        const auto* card = named(QuickProviderCard::spokenCard(snapshot, fixture.clock.now(), 4));
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(card->children.empty());
    }
    EXPECT_NE(find([](const std::string& l) { return l.starts_with("Codex, 62% left. "); }), nullptr);
    EXPECT_NE(named("Open Tarnwick, Ctrl+D"), nullptr); // a button reads its texts
    EXPECT_NE(named("Groq and OpenRouter have plenty left"), nullptr);
    const auto* headline = find([](const std::string& l) { return l.starts_with("Runway, "); });
    ASSERT_NE(headline, nullptr);
    EXPECT_NE(headline->label.find("Claude hits its weekly cap first"), std::string::npos);
    EXPECT_NE(named("Limits live"), nullptr); // the status line

    const auto* more = named("More options");
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->traits, ui::AccessibilityTraits::button | ui::AccessibilityTraits::opensMenu);
    EXPECT_TRUE(scene.accessibilityPress(more->identity));
    settle();
    EXPECT_TRUE(drawsText("Open Codex Usage Page"));
}

TEST_F(QuickPanelViewTest, rendersInBothSchemesAsArtefacts)
{
    const auto appModel = model(fourProviders());
    auto stale = appModel->limits.get();
    stale.providers[1].statusMessage = "Via Claude Desktop — run `claude` in a terminal to reconnect for per-model limits";
    stale.providers[1].isLive = false;
    appModel->limits = stale;
    ASSERT_TRUE(QDir().mkpath(testing::artifactsDirectory()));
    for (const auto scheme : {design::ColorScheme::dark, design::ColorScheme::light}) {
        const bool dark = scheme == design::ColorScheme::dark;
        const auto backdrop = dark ? design::Color{0.2, 0.22, 0.26, 1} : design::Color{0.82, 0.84, 0.88, 1};
        const auto view = design::sednikTheme(quickPanelView({}, {}, {}, {}), design::TarnwickStyle::theme())
                              .padding(40)
                              .background(ui::color(backdrop))
                              .colorScheme(scheme);
        const QImage image = ui::renderToImage(view, 2, ui::ProposedSize::unspecified(),
                                               ui::Environment().with<AppModelKey>(appModel));
        EXPECT_EQ(image.width(), (372 + 80) * 2);
        EXPECT_GT(image.height(), 400);
        const QString name = QString("quick-panel-%1.png").arg(dark ? "dark" : "light");
        EXPECT_TRUE(image.save(QDir(testing::artifactsDirectory()).filePath(name)));
    }
}

} // namespace
} // namespace tarnwick::menubar

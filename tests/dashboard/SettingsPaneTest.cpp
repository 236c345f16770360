#include "dashboard/settings/SettingsPane.h"

#include "dashboard/DashboardView.h"

#include "SettingsScene.h"
#include "app/SettingsStore.h"
#include "dashboard/settings/MenuBarStyleCard.h"
#include "dashboard/settings/ProviderBranding.h"
#include "design/TarnwickPalette.h"
#include "menubar/StatusMeterRenderer.h"

namespace tarnwick::dashboard {
namespace {

using app::SettingsSection;

class SettingsPaneTest : public SettingsScene
{
protected:
    std::optional<bool> stored(const char* key) const { return defaults->boolean(key); }
    // The whole dashboard, as its window shows it.
    void showDashboard()
    {
        if (!model)
            model = fixture->makeModel();
        show(ui::component(DashboardView{})
                 .environment<CompanionSettingsKey>(companion)
                 .environment<InstallationInfoKey>(InstallationInfo{true, "/usr/bin/tarnwick"}),
             {1140, 780});
        runMain();
    }
};

// Entering or leaving the settings takes away the control that held focus (the pane goes, the
// sidebar's groups swap): the active row of the group shown takes it, its ring showing.
TEST_F(SettingsPaneTest, focusLandsOnTheActiveRowWhenTheSettingsOpenOrClose)
{
    const auto escape = [this] { DashboardView::pressEscape(*model); };
    const auto space = [this] { press(Qt::Key_Space); };
    const struct
    {
        const char* name;
        app::AppTab from; // the tab before the settings opened
        bool inSettings;
        SettingsSection section;
        const char* focus; // what the keyboard is on first
        std::function<void()> action;
        const char* lands;
        app::AppTab active;
    } cases[] = {
        {"Escape on a switch", app::AppTab::overview, true, SettingsSection::general, "Start at login", escape,
         "Overview", app::AppTab::overview},
        {"Escape on the section's row", app::AppTab::history, true, SettingsSection::appearance, "Appearance", escape,
         "History", app::AppTab::history},
        {"Escape on a style card", app::AppTab::models, true, SettingsSection::menubar, "Signal Stack tray style", escape,
         "Models", app::AppTab::models},
        {"the back row", app::AppTab::deals, true, SettingsSection::companion, "Dashboard", space, "Deals",
         app::AppTab::deals},
        {"the Settings row", app::AppTab::overview, false, SettingsSection::menubar, "Settings", space, "Tray",
         app::AppTab::settings},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!model)
            model = fixture->makeModel();
        model->activeTab = c.from;
        model->settingsSection = c.section;
        if (c.inSettings)
            model->activeTab = app::AppTab::settings;
        showDashboard();
        ASSERT_TRUE(tabTo(c.focus));
        c.action();
        settle();
        advance(2);
        EXPECT_EQ(model->activeTab.get(), c.active);
        EXPECT_EQ(focusedLabel(), c.lands);
        EXPECT_TRUE(scene.isFocusVisible());
        // The row holds focus like any other: Tab moves on, and a later rebuild leaves it there.
        ASSERT_TRUE(scene.moveFocus(true));
        settle();
        const std::string next = focusedLabel();
        EXPECT_NE(next, c.lands);
        scene.invalidate();
        settle();
        advance(1);
        EXPECT_EQ(focusedLabel(), next);
    }
}

TEST_F(SettingsPaneTest, everySwitchWritesItsOwnSetting)
{
    const struct
    {
        SettingsSection section;
        const char* title;
        app::Setting<bool> app::SettingsStore::*setting;
    } rows[] = {
        {SettingsSection::menubar, "Only colorize when something's low", &app::SettingsStore::colorizeOnlyWhenLow},
        {SettingsSection::menubar, "Show runway text beside the icon", &app::SettingsStore::showRunwayText},
        {SettingsSection::appearance, "Collapse quiet providers in the panel", &app::SettingsStore::hideQuietProviders},
        {SettingsSection::general, "Show Tarnwick in the taskbar", &app::SettingsStore::showInDock},
        {SettingsSection::general, "Start at login", &app::SettingsStore::launchAtLogin},
        {SettingsSection::general, "Running low", &app::SettingsStore::notifyThresholds},
        {SettingsSection::general, "Fresh tank", &app::SettingsStore::notifyResets},
        {SettingsSection::general, "Deals & cap changes", &app::SettingsStore::notifyDeals},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.title);
        const char* key = (app::SettingsStore::shared().*row.setting).key();
        showSection(row.section);
        defaults->values.clear();
        clickSwitch(row.title);
        const auto first = stored(key);
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(defaults->values.size(), 1u) << "one key per switch";
        // The pane shows the stored value, so the next click writes the opposite.
        clickSwitch(row.title);
        EXPECT_EQ(stored(key), !*first);
    }
}

TEST_F(SettingsPaneTest, everySwitchReadsAsItsRowsTitle)
{
    showSection(SettingsSection::general);
    std::vector<std::string> labels;
    for (const auto& e : scene.accessibilityElements())
        if (hasTrait(e.traits, ui::AccessibilityTraits::toggle)) {
            labels.push_back(e.label);
            if (e.label == "Start at login")
                EXPECT_EQ(e.hint, "Adds Tarnwick to your desktop session's autostart");
        }
    EXPECT_EQ(labels, (std::vector<std::string>{"Show Tarnwick in the taskbar", "Start at login", "Running low",
                                                "Fresh tank", "Deals & cap changes"}));
}

// The cards are one choice among four: radio buttons, the chosen one checked and selected, one Tab
// stop at the chosen card, the arrows choosing the card beside, and nothing said but what the
// focused card's state says.
TEST_F(SettingsPaneTest, styleCardsAreOneRadioGroup)
{
    showSection(SettingsSection::menubar);
    const auto cards = [this] {
        std::vector<std::pair<std::string, bool>> found;
        for (const auto& e : scene.accessibilityElements())
            if (e.label.ends_with(" tray style")) {
                EXPECT_TRUE(hasTrait(e.traits, ui::AccessibilityTraits::radioButton)) << e.label;
                EXPECT_EQ(hasTrait(e.traits, ui::AccessibilityTraits::checked),
                          hasTrait(e.traits, ui::AccessibilityTraits::selected))
                    << e.label;
                EXPECT_TRUE(e.pressable) << e.label;
                found.emplace_back(e.label, hasTrait(e.traits, ui::AccessibilityTraits::selected));
            }
        return found;
    };
    EXPECT_EQ(cards(), (std::vector<std::pair<std::string, bool>>{{"Signal Stack tray style", true},
                                                                  {"Binding Ring tray style", false},
                                                                  {"Runway tray style", false},
                                                                  {"Quiet tray style", false}}));
    // The section's title is heard once: as the name of the group that holds the four cards.
    const auto elements = scene.accessibilityElements();
    std::vector<std::size_t> titled;
    for (std::size_t i = 0; i < elements.size(); ++i)
        if (QString::fromStdString(elements[i].label).compare("Tray style", Qt::CaseInsensitive) == 0)
            titled.push_back(i);
    ASSERT_EQ(titled.size(), 1u);
    EXPECT_EQ(elements[titled[0]].children.size(), 4u);
    // A round of Tab stops once in the group, at the chosen card.
    ASSERT_TRUE(tabTo("Signal Stack tray style"));
    std::vector<std::string> round;
    do {
        ASSERT_TRUE(scene.moveFocus(true));
        settle();
        round.push_back(focusedLabel());
    } while (round.back() != "Signal Stack tray style" && round.size() < 400);
    EXPECT_EQ(std::count_if(round.begin(), round.end(), [](const std::string& l) { return l.ends_with(" tray style"); }),
              1);

    const struct
    {
        int key;
        app::MenuBarStyle chosen;
        const char* focused;
    } steps[] = {
        {Qt::Key_Right, app::MenuBarStyle::ring, "Binding Ring tray style"},
        {Qt::Key_Right, app::MenuBarStyle::runway, "Runway tray style"},
        {Qt::Key_Right, app::MenuBarStyle::quiet, "Quiet tray style"},
        {Qt::Key_Right, app::MenuBarStyle::quiet, "Quiet tray style"}, // the last stays
        {Qt::Key_Left, app::MenuBarStyle::runway, "Runway tray style"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.focused);
        EXPECT_TRUE(press(step.key));
        EXPECT_EQ(app::SettingsStore::shared().menuBarStyle.get(), step.chosen);
        EXPECT_EQ(focusedLabel(), step.focused);
        EXPECT_TRUE(scene.isFocusVisible());
        EXPECT_TRUE(announced().empty());
    }
    EXPECT_EQ(cards()[2], (std::pair<std::string, bool>{"Runway tray style", true}));
    // Tab leaves the group; Shift+Tab comes back to the chosen card.
    ASSERT_TRUE(scene.moveFocus(true));
    settle();
    EXPECT_FALSE(focusedLabel().ends_with(" tray style")) << focusedLabel();
    ASSERT_TRUE(scene.moveFocus(false));
    settle();
    EXPECT_EQ(focusedLabel(), "Runway tray style");
    press(Qt::Key_Space);
    EXPECT_TRUE(announced().empty());
}

// A usage page that no browser could open says so on screen and to a screen reader.
TEST_F(SettingsPaneTest, aUsagePageThatCannotOpenIsShownAndSaid)
{
    showSection(SettingsSection::general);
    clickText("Open Codex Usage Page");
    EXPECT_EQ(fixture->desktop.openedUrls.size(), 1u);
    EXPECT_TRUE(announced().empty());

    fixture->desktop.failure = platform::Error{"desktop", 2, "no web browser could be started on this computer"};
    clickText("Open Claude Usage Page");
    const std::string said = app::AppModel::usagePageFailedText("Claude", *fixture->desktop.failure);
    EXPECT_EQ(said, "Could not open the Claude usage page: no web browser could be started on this computer");
    EXPECT_FALSE(drawn(said)) << "told once the opener has ended";
    fixture->desktop.answer();
    settle();
    EXPECT_TRUE(drawn(said));
    EXPECT_EQ(announced(), std::vector<std::string>{said});
    // A later try that works takes the message away.
    fixture->desktop.failure.reset();
    clickText("Open Claude Usage Page");
    EXPECT_FALSE(drawn(said));
}

TEST_F(SettingsPaneTest, aSettingChangedElsewhereShowsOnTheNextDraw)
{
    showSection(SettingsSection::general);
    auto& settings = app::SettingsStore::shared();
    const bool before = settings.notifyDeals.get();
    settings.notifyDeals.set(!before);
    settle();
    advance(2);
    clickSwitch("Deals & cap changes");
    EXPECT_EQ(settings.notifyDeals.get(), before);
}

// A switch whose setting cannot be saved flips back to the stored value, and the pane says why.
TEST_F(SettingsPaneTest, aSettingThatCannotBeSavedShowsTheKeptValueAndTheReason)
{
    showSection(SettingsSection::general);
    defaults->failWrites = platform::Error{"posix", 28, "disk full"};
    clickSwitch("Start at login");
    settle();
    EXPECT_TRUE(app::SettingsStore::shared().launchAtLogin.get());
    EXPECT_TRUE(drawn("Could not save the setting: disk full"));

    defaults->failWrites.reset();
    clickSwitch("Start at login");
    settle();
    EXPECT_FALSE(app::SettingsStore::shared().launchAtLogin.get());
    EXPECT_FALSE(drawn("Could not save the setting: disk full"));
}

TEST_F(SettingsPaneTest, theAlertsFootnoteFollowsTheInstalledCopy)
{
    const struct
    {
        InstallationInfo installation;
        const char* footnote;
    } cases[] = {
        {{true, "/usr/local/bin/tarnwick"},
         "Alerts are silent \u2014 no sounds, ever. They follow your desktop's notification settings."},
        {{false, "/usr/local/bin/tarnwick"}, "Alerts need the installed app at /usr/local/bin/tarnwick."},
        {{false, "/home/ana/.local/bin/tarnwick"}, "Alerts need the installed app at /home/ana/.local/bin/tarnwick."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.footnote);
        showSection(SettingsSection::general, design::ColorScheme::light, c.installation);
        const auto text = drawn(c.footnote);
        ASSERT_TRUE(text);
        EXPECT_EQ(text->font.size, 10);
        EXPECT_EQ(text->paint, ui::Paint(design::TarnwickPalette::light().tertiary));
    }
}

TEST_F(SettingsPaneTest, howTheMathWorksLeavesTheSettingsForTheHistory)
{
    model = fixture->makeModel();
    model->activeTab = app::AppTab::models;
    model->activeTab = app::AppTab::settings;
    model->settingsSection = SettingsSection::general;
    show(ui::component(DashboardView{})
             .environment<CompanionSettingsKey>(companion)
             .environment<InstallationInfoKey>(InstallationInfo{}),
         {1100, 900});
    model->report = std::make_shared<const analytics::AnalyticsReport>();
    analytics::DashboardSnapshot snapshot;
    snapshot.report = model->report.get();
    model->dashboard = snapshot;
    settle();
    clickText("How the math works");
    settle();
    EXPECT_EQ(model->activeTab.get(), app::AppTab::history);
    EXPECT_FALSE(drawn("How the math works")) << "the settings pane is hidden";
    // Focus is on the heading of how the numbers are made, in sight; the request was taken.
    std::optional<ui::AccessibilityElement> focused;
    for (const auto& e : scene.accessibilityElements())
        if (e.focused)
            focused = e;
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->label, "How the numbers are made");
    EXPECT_TRUE(ui::hasTrait(focused->traits, ui::AccessibilityTraits::header));
    EXPECT_TRUE(QRectF(0, 0, 1100, 900).contains(focused->frame));
    EXPECT_FALSE(model->methodologyRequested.get());
    // A later visit to the settings and back returns to the history, not to the models.
    model->activeTab = app::AppTab::settings;
    model->exitSettings();
    EXPECT_EQ(model->activeTab.get(), app::AppTab::history);
}

// The providers section hands its tiles what the model knows, as it changes: a hovered tile tells
// the model's reading or Cursor's share, and a click opens the provider's page on the model's desktop.
TEST_F(SettingsPaneTest, providerTilesTellWhatTheModelKnows)
{
    limits::ProviderSnapshot codex;
    codex.provider = limits::ProviderIdentity::codex();
    codex.plan = "Pro";
    codex.generalUsedPercent = 58;
    analytics::CursorActivity cursor;
    cursor.aiLinesAdded = 63;
    cursor.humanLinesAdded = 37;
    showSection(SettingsSection::providers);
    const auto hoverTile = [&](const std::string& id) {
        const auto frame = scene.frameOf(ui::IdKey(id + "-0"));
        ASSERT_TRUE(frame) << id;
        scene.pointerMoved(frame->center());
        settle();
        advance(2);
    };

    hoverTile("codex");
    EXPECT_TRUE(drawn("No local data yet"));
    model->limits = limits::LimitsState{{codex}};
    settle();
    EXPECT_TRUE(drawn("42% left this week · Pro"));
    codex.generalUsedPercent = 70;
    model->limits = limits::LimitsState{{codex}};
    settle();
    EXPECT_TRUE(drawn("30% left this week · Pro"));

    model->cursorActivity = cursor;
    hoverTile("cursor");
    EXPECT_TRUE(drawn("AI wrote 63% of committed lines"));
    click(scene.frameOf(ui::IdKey("cursor-0"))->center());
    EXPECT_EQ(fixture->desktop.openedUrls, std::vector<std::string>{ProviderBranding::homepages().at("cursor")});
}

// A provider's page that no browser opened says so on its tile, once the opener has ended; the
// next click on the tile takes the line away.
TEST_F(SettingsPaneTest, aProviderPageThatCannotOpenIsShownOnItsTile)
{
    showSection(SettingsSection::providers);
    const platform::Error noBrowser{"desktop", 2, "no web browser is set up to open it on this computer"};
    fixture->desktop.failure = noBrowser;
    click(scene.frameOf(ui::IdKey("cursor-0"))->center());
    const std::string line = ProviderBranding::homepageFailedText("Cursor", noBrowser);
    EXPECT_EQ(line, "Could not open Cursor's page: no web browser is set up to open it on this computer");
    fixture->desktop.answer();
    settle();
    EXPECT_TRUE(drawn(line));

    fixture->desktop.failure.reset();
    click(scene.frameOf(ui::IdKey("cursor-0"))->center());
    settle();
    EXPECT_FALSE(drawn(line));
    EXPECT_EQ(fixture->desktop.openedUrls.size(), 2u);
}

TEST_F(SettingsPaneTest, theThemeSelectorWritesEveryPressEvenOfTheSelectedSegment)
{
    auto& settings = app::SettingsStore::shared();
    settings.appearance.set(app::AppearanceSetting::light);
    showSection(SettingsSection::appearance);
    std::vector<app::AppearanceSetting> written;
    const auto watch = settings.appearance.willChange.connect([&](app::AppearanceSetting v) { written.push_back(v); });

    clickText("Light");
    clickText("Dark");
    clickText("Dark");
    EXPECT_EQ(written,
              (std::vector{app::AppearanceSetting::light, app::AppearanceSetting::dark, app::AppearanceSetting::dark}));
    EXPECT_EQ(*defaults->string(settings.appearance.key()), "dark");

    // Only the selected segment has the white pill, and it has no outline.
    const auto dark = drawn("Dark");
    ASSERT_TRUE(dark);
    int pills = 0;
    for (const auto& [fill, item] : scene.displayList().drawnOf<ui::FillOp>())
        if (fill->paint == ui::Paint(design::Color::white()) && item.bounds.height() >= 26 &&
            item.bounds.height() < 30 && std::abs(item.bounds.center().y() - dark->frame.center().y()) < 2) {
            ++pills;
            EXPECT_TRUE(item.bounds.contains(dark->frame.center()));
            EXPECT_NEAR(item.bounds.width(), dark->frame.width() + 24, 1) << "12 points each side";
        }
    EXPECT_EQ(pills, 1);
    for (const auto& [stroke, item] : scene.displayList().drawnOf<ui::StrokeOp>())
        EXPECT_FALSE(item.bounds.contains(dark->frame.center()) && item.bounds.height() < 30) << "no outline";
}

// The pixel at the bottom of the stack meter's bar i (from 0), where every fill is drawn.
QColor barPixel(const QImage& image, int bar)
{
    const double x = 2 + 6.5 * bar + 1.75;
    const double y = 18 - 1.5 - 1;
    return image.pixelColor(int(x * 2), int(y * 2));
}

TEST_F(SettingsPaneTest, theStackPreviewColoursCodexCriticalAndClaudeByTheColorizeSwitch)
{
    const auto now = model ? model->clock().now() : fixture->makeModel()->clock().now();
    const design::Color label{0.2, 0.4, 0.6, 1};
    const QColor critical = QColor::fromRgbF(float(menubar::StatusMeterRenderer::critical().red),
                                             float(menubar::StatusMeterRenderer::critical().green),
                                             float(menubar::StatusMeterRenderer::critical().blue));
    const struct
    {
        bool colorize;
        QColor claude;
        int claudeAlpha;
    } cases[] = {
        // The label colour at 0.85 over the track's 0.18 of it.
        {true, QColor::fromRgbF(0.2f, 0.4f, 0.6f), 224},
        {false, QColor(0xFF, 0x7A, 0x50), 255}, // Claude's own colour
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colorize);
        const QImage image = MenuBarStyleCard::preview(app::MenuBarStyle::stack, c.colorize, now, label, 2);
        ASSERT_EQ(image.size(), QSize(28, 36)) << "two bars, 14 × 18 points at 2×";
        const QColor codex = barPixel(image, 0);
        const QColor claude = barPixel(image, 1);
        EXPECT_NEAR(codex.red(), critical.red(), 2);
        EXPECT_NEAR(codex.green(), critical.green(), 2);
        EXPECT_NEAR(codex.blue(), critical.blue(), 2);
        EXPECT_NEAR(claude.red(), c.claude.red(), 2);
        EXPECT_NEAR(claude.green(), c.claude.green(), 2);
        EXPECT_NEAR(claude.blue(), c.claude.blue(), 2);
        EXPECT_NEAR(claude.alpha(), c.claudeAlpha, 2);
    }
    // The sample is built once: later calls keep its first dates.
    const auto& first = MenuBarStyleCard::sampleState(now);
    EXPECT_EQ(&MenuBarStyleCard::sampleState(now.adding(3600)), &first);
    EXPECT_EQ(first.providers.at(0).windows.at(0).resetsAt, first.providers.at(0).updatedAt.adding(518'400));
}

TEST_F(SettingsPaneTest, choosingAStyleCardWritesItEveryTimeAndMovesTheHighlight)
{
    showSection(SettingsSection::menubar);
    auto& settings = app::SettingsStore::shared();
    int writes = 0;
    const auto watch = settings.menuBarStyle.willChange.connect([&](app::MenuBarStyle) { ++writes; });
    const auto violet = design::TarnwickPalette::light().valueViolet.opacity(0.65);
    const auto highlighted = [&](const std::string& name) {
        const auto text = drawn(name);
        for (const auto& [stroke, item] : scene.displayList().drawnOf<ui::StrokeOp>())
            if (text && item.bounds.contains(text->frame.center()) && stroke->paint == ui::Paint(violet))
                return stroke->style.lineWidth == 1.5;
        return false;
    };
    EXPECT_TRUE(highlighted("Signal Stack"));

    clickText("Binding Ring");
    EXPECT_EQ(settings.menuBarStyle.get(), app::MenuBarStyle::ring);
    EXPECT_EQ(*defaults->string(settings.menuBarStyle.key()), "ring");
    EXPECT_TRUE(highlighted("Binding Ring"));
    EXPECT_FALSE(highlighted("Signal Stack"));
    clickText("Binding Ring");
    EXPECT_EQ(writes, 2) << "the selected card writes again";
}

TEST_F(SettingsPaneTest, anotherSectionComesInFromTheTrailingEdgeWhileTheOldOneFades)
{
    showSection(SettingsSection::menubar);
    const auto resting = drawn("TRAY STYLE");
    ASSERT_TRUE(resting);
    model->settingsSection = SettingsSection::general;
    settle();
    advance(0.05);
    const auto entering = drawn("APP");
    const auto leaving = drawn("TRAY STYLE");
    ASSERT_TRUE(entering);
    ASSERT_TRUE(leaving) << "the old card fades out";
    EXPECT_LT(leaving->opacity, 1);
    EXPECT_GT(entering->frame.left(), resting->frame.left() + 10) << "still on its way in";
    EXPECT_TRUE(drawn("General"));
    advance(2);
    EXPECT_FALSE(drawn("TRAY STYLE"));
    EXPECT_NEAR(drawn("APP")->frame.left(), resting->frame.left(), 0.5);
}

// Scrolling one section leaves the others alone: each section chosen opens with its title where an
// unscrolled pane shows it, whatever the sections before it were scrolled to.
TEST_F(SettingsPaneTest, eachSectionOpensAtItsTop)
{
    model = fixture->makeModel();
    model->activeTab = app::AppTab::settings;
    model->settingsSection = SettingsSection::providers;
    show(pane({false, "/usr/local/bin/tarnwick"}), {700, 360});
    runMain();
    const auto title = [&](SettingsSection section) { return drawn(std::string(app::title(section))); };
    ASSERT_TRUE(title(SettingsSection::providers));
    const double top = title(SettingsSection::providers)->frame.top();
    const QPointF pointer(350, 300);
    scene.scroll(pointer, {0, -120});
    settle();
    ASSERT_FALSE(title(SettingsSection::providers) && title(SettingsSection::providers)->frame.top() > top - 100)
        << "the providers scroll";

    for (const auto section : {SettingsSection::general, SettingsSection::companion, SettingsSection::menubar,
                               SettingsSection::appearance}) {
        SCOPED_TRACE(app::title(section));
        model->settingsSection = section;
        settle();
        advance(2);
        const auto shown = title(section);
        ASSERT_TRUE(shown);
        EXPECT_NEAR(shown->frame.top(), top, 0.5);
        scene.scroll(pointer, {0, -40});
        settle();
    }
}

TEST_F(SettingsPaneTest, rendersEverySectionInBothSchemes)
{
    model = fixture->makeModel();
    for (const auto section : app::allSettingsSections)
        for (const auto scheme : {design::ColorScheme::dark, design::ColorScheme::light}) {
            const std::string name = "app-settings-" + std::string(app::rawValue(section)) +
                                     (scheme == design::ColorScheme::dark ? "-dark" : "-light");
            SCOPED_TRACE(name);
            writeArtifact(name, section, scheme);
        }
    // The smallest window the dashboard allows.
    writeArtifact("app-settings-menubar-narrow-light", SettingsSection::menubar, design::ColorScheme::light, {980, 640});
    writeArtifact("app-settings-general-narrow-dark", SettingsSection::general, design::ColorScheme::dark, {980, 640});
}

} // namespace
} // namespace tarnwick::dashboard

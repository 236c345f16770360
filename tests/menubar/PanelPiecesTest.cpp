#include "PanelScene.h"
#include "analytics/TarnwickFormat.h"
#include "design/QtConversion.h"
#include "design/TarnwickPalette.h"
#include "fakes/FakeClipboard.h"
#include "menubar/BrandLogo.h"
#include "menubar/PanelEnvironment.h"
#include "menubar/PartialClaudeNotice.h"
#include "menubar/QuickPanelView.h"
#include "menubar/QuickProviderCard.h"
#include "menubar/QuietProvidersRow.h"
#include "menubar/RunwayHeadline.h"
#include "menubar/SyncStateDot.h"
#include "menubar/WindowRow.h"

#include <QFontMetricsF>
#include <unicode/locid.h>

namespace tarnwick::menubar {
namespace {

using limits::LimitsState;
using limits::ProviderIdentity;
using limits::ProviderSnapshot;

const design::TarnwickPalette& light = design::TarnwickPalette::light();

class PanelPiecesTest : public PanelScene
{
};

TEST_F(PanelPiecesTest, headlineNamesTheTightestLimit)
{
    const auto codex = [](double remaining, std::vector<limits::UsageWindow> windows) {
        return reading(ProviderIdentity::codex(), remaining, std::move(windows));
    };
    const struct
    {
        const char* name;
        LimitsState limits;
        std::string story;
        std::string number;
        design::Color color;
        std::string subline;
    } cases[] = {
        {"no reading", LimitsState::empty(), "Reading your limits…", "\u2013", light.secondary, ""},
        {"plenty left", {{codex(62.5, {window("5-hour session", 37.5, 3 * 3600)})}},
         "You're set — nothing runs out soon", "63%", light.text,
         "back to full " + analytics::TarnwickFormat::resetPhrase(testNow.adding(3 * 3600), testNow)},
        {"weekly in any case", {{codex(18, {window("All Models WEEKLY", 82, 86400 * 3)})}}, "Codex hits its weekly cap first",
         "18%", light.ink(light.warn, {.large = true}), "back to full " + analytics::TarnwickFormat::resetPhrase(testNow.adding(86400 * 3), testNow)},
        {"critical by the unrounded value", {{codex(9.6, {window("Per day", 90.4)})}}, "Codex hits its daily cap first",
         "10%", light.critical, "Codex · lowest right now"},
        {"session before day", {{codex(20, {window("Session of the day", 80)})}}, "Codex hits its session cap first",
         "20%", light.ink(light.warn, {.large = true}), "Codex · lowest right now"},
        {"other title", {{codex(20, {window("Requests", 80)})}}, "Codex hits its usage cap first", "20%",
         light.ink(light.warn, {.large = true}), "Codex · lowest right now"},
        {"no windows", {{codex(20, {})}}, "Codex hits its limit cap first", "20%",
         light.ink(light.warn, {.large = true}), "Codex · lowest right now"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunwayHeadline::storyText(c.limits), c.story);
        EXPECT_EQ(RunwayHeadline::bigNumber(c.limits), c.number);
        EXPECT_EQ(RunwayHeadline::bigNumberColor(c.limits, light), c.color);
        EXPECT_EQ(RunwayHeadline::subline(c.limits, testNow), c.subline);
        // The figure is large text on the panel: 3:1 in both schemes.
        for (const auto scheme : {design::ColorScheme::light, design::ColorScheme::dark}) {
            const auto& palette = design::TarnwickPalette::resolve(scheme);
            EXPECT_GE(palette.contrast(RunwayHeadline::bigNumberColor(c.limits, palette)),
                      design::TarnwickPalette::largeTextContrast);
        }
    }

    show(runwayHeadline(cases[3].limits, testNow), QSizeF(344, 120));
    const auto number = scene.displayList().text("10%");
    ASSERT_TRUE(number.has_value());
    EXPECT_EQ(number->paint, ui::Paint(light.critical));
    EXPECT_TRUE(drawsText("RUNWAY"));
}

// Beside the widest reset line (a weekday, a time and the days left), in a 12-hour and a 24-hour
// locale, the sentence wraps to its second line instead of being cut, and the reset line shows whole.
TEST_F(PanelPiecesTest, headlineWrapsItsSentenceBesideTheWidestResetLine)
{
    for (const char* locale : {"en_US", "de_DE"}) {
        SCOPED_TRACE(locale);
        const icu::Locale previous = icu::Locale::getDefault();
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(locale), status);
        // The widest reset line of a week of minutes, in the range that names the weekday.
        const QFontMetricsF metrics(design::toQFont({.size = 10.5}));
        double widestAhead = 0;
        std::string widest;
        for (double ahead = 79'200; ahead < 561'600; ahead += 60) {
            const LimitsState limits{{reading(ProviderIdentity::codex(), 62.5, {window("Week", 37.5, ahead)})}};
            const auto line = RunwayHeadline::subline(limits, testNow);
            if (metrics.horizontalAdvance(QString::fromStdString(line)) >
                metrics.horizontalAdvance(QString::fromStdString(widest))) {
                widest = line;
                widestAhead = ahead;
            }
        }
        const LimitsState limits{{reading(ProviderIdentity::codex(), 62.5, {window("Week", 37.5, widestAhead)})}};
        show(runwayHeadline(limits, testNow), QSizeF(QuickPanelView::width - 28, 120));
        const auto story = scene.displayList().text(RunwayHeadline::storyText(limits));
        ASSERT_TRUE(story.has_value()) << "the sentence is cut";
        EXPECT_GT(story->frame.height(), 20.0); // two lines of 15.5 points
        const auto line = scene.displayList().text(widest);
        ASSERT_TRUE(line.has_value()) << widest << " is cut";
        const auto number = scene.displayList().text("63%");
        ASSERT_TRUE(number.has_value());
        EXPECT_LT(story->frame.right(), std::min(number->frame.left(), line->frame.left()));
        icu::Locale::setDefault(previous, status);
    }
}

TEST_F(PanelPiecesTest, cardTexts)
{
    const struct
    {
        const char* title;
        const char* scope;
    } scopes[] = {
        {"Opus · Weekly", "Opus · this week"},
        {"All models · weekly", "this week"},
        {"ALL MODELS WEEK", "this week"},
        {"·Sonnet·Week", "Sonnet · this week"},
        {" · Sonnet · Week", " · this week"}, // a blank first piece is kept, trimmed to nothing
        {"Current session", "this session"},
        {"Monthly credits", "Monthly credits"},
    };
    for (const auto& s : scopes)
        EXPECT_EQ(QuickProviderCard::shortScope(s.title), s.scope) << s.title;

    auto never = ProviderSnapshot::placeholder(ProviderIdentity::codex(), "Waiting for Codex");
    auto neverSilent = never;
    neverSilent.statusMessage.reset();
    auto cached = reading(ProviderIdentity::claude(), 50).retainingData("Last saved reading");
    cached.updatedAt = testNow.adding(-300);
    auto failed = cached;
    failed.statusMessage = "Claude said no — try again later";
    auto live = reading(ProviderIdentity::claude(), 50);
    const struct
    {
        const char* name;
        ProviderSnapshot snapshot;
        std::string stale;
    } stales[] = {
        {"never read", never, "Waiting for Codex"},
        {"never read, no message", neverSilent, "No reading yet"},
        {"cached", cached, "as of 5 min ago · Last saved reading"},
        {"message cut at the dash", failed, "as of 5 min ago · Claude said no"},
        {"live, no message", live, "as of just now"},
    };
    for (const auto& s : stales)
        EXPECT_EQ(QuickProviderCard::staleText(s.snapshot, testNow), s.stale) << s.name;

    std::vector<limits::UsageWindow> six;
    for (double used : {10.0, 20.0, 30.0, 40.0, 60.0, 59.5})
        six.push_back(window("W" + std::to_string(static_cast<int>(used)), used));
    EXPECT_EQ(QuickProviderCard::overflowText(six, 4), "+2 more limits — all above 40% left");
    six[4].usedPercent = 10; // the lowest hidden one now has 40.5 left, which rounds away from zero
    EXPECT_EQ(QuickProviderCard::overflowText(six, 4), "+2 more limits — all above 41% left");
    EXPECT_EQ(QuickProviderCard::overflowText({six.begin(), six.begin() + 4}, 4), std::nullopt);

    EXPECT_EQ(QuickProviderCard::accessibilityLabel(reading(ProviderIdentity::codex(), 50, {window("W", 37.5)})),
              "Codex, 62% left");
    EXPECT_EQ(QuickProviderCard::accessibilityLabel(never), "Codex, no reading");
    EXPECT_EQ(WindowRow::resetText(window("W", 1), testNow), "· ongoing");
    EXPECT_EQ(WindowRow::resetTooltip(window("W", 1)), "This limit refills continuously as you go");
    // The full reset time ends in the same short time as the row beside it.
    const auto timed = window("W", 1, 7200);
    const std::string tip = WindowRow::resetTooltip(timed);
    EXPECT_TRUE(tip.ends_with(analytics::TarnwickFormat::withTemplate(*timed.resetsAt, "jmm"))) << tip;
    EXPECT_TRUE(tip.ends_with("AM") || tip.ends_with("PM")) << tip;
}

TEST_F(PanelPiecesTest, cardShowsWindowsTheLimiterAndItsBottomLine)
{
    std::vector<limits::UsageWindow> windows{window("Session", 70, 3600), window("Weekly", 70, 86400),
                                             window("Opus · Weekly", 10), window("Sonnet · Weekly", 20),
                                             window("Haiku · Weekly", 55), window("Extra", 60)};
    show(quickProviderCard({reading(ProviderIdentity::claude(), 30, windows), 4, testNow}), QSizeF(344, 600));
    EXPECT_TRUE(drawsText("30% left"));
    EXPECT_TRUE(drawsText("this session"));
    EXPECT_TRUE(drawsText("Sonnet · Weekly"));
    EXPECT_FALSE(drawsText("Haiku · Weekly"));
    EXPECT_TRUE(drawsText("+2 more limits — all above 40% left"));
    int badges = 0;
    for (const auto& t : scene.displayList().texts())
        badges += t.text == "THE LIMITER";
    EXPECT_EQ(badges, 1); // the first of two equal windows
    EXPECT_LT(scene.displayList().text("THE LIMITER")->frame.top(), scene.displayList().text("Weekly")->frame.top());
    EXPECT_FALSE(drawsText("Model-specific weekly cap not visible — it may be lower"));
    EXPECT_FALSE(drawsText("as of just now")); // live and fresh: no footer

    auto cached = reading(ProviderIdentity::codex(), 50, {window("Weekly", 50)}).retainingData("Last saved reading");
    cached.updatedAt = testNow.adding(-300);
    show(quickProviderCard({cached, 4, testNow}), QSizeF(344, 400));
    const auto footer = scene.displayList().text("as of 5 min ago · Last saved reading");
    ASSERT_TRUE(footer.has_value());
    EXPECT_DOUBLE_EQ(footer->opacity, 0.82);

    auto desktop = cached.withPlan("Max");
    desktop.provider = ProviderIdentity::claude();
    desktop.statusMessage = "Via Claude Desktop — run `claude` in a terminal to reconnect for per-model limits";
    show(quickProviderCard({desktop, 4, testNow}), QSizeF(344, 400));
    EXPECT_TRUE(drawsText("Model-specific weekly cap not visible — it may be lower"));
    EXPECT_FALSE(drawsText("as of 5 min ago · Via Claude Desktop"));

    show(quickProviderCard({ProviderSnapshot::placeholder(ProviderIdentity::codex(), "Waiting for Codex"), 4, testNow}),
         QSizeF(344, 400));
    const auto figure = scene.displayList().text("Waiting for Codex");
    ASSERT_TRUE(figure.has_value());
    EXPECT_EQ(figure->font.size, 11);
    EXPECT_EQ(figure->paint, ui::Paint(light.ink(light.secondary, QuickProviderCard::inkGround(light, false))));
}

// A stale card is drawn at 0.82 opacity with its texts: each text still reads at 4.5:1 on the card's
// surface faded with it, and the notice's on its tint, in both schemes.
TEST_F(PanelPiecesTest, everyTextOfAStaleCardReadsWhereItIsDrawn)
{
    auto cached = reading(ProviderIdentity::codex(), 18, {window("Weekly", 82, 86400), window("Session", 95, 3600)})
                      .retainingData("Last saved reading");
    cached.updatedAt = testNow.adding(-180);
    auto desktop = reading(ProviderIdentity::claude(), 8, {window("Weekly", 92)}).retainingData("Last saved reading");
    desktop.updatedAt = testNow.adding(-180);
    desktop.statusMessage = "Via Claude Desktop — run `claude` in a terminal to reconnect for per-model limits";
    auto signedOut = reading(ProviderIdentity::claude(), 40).retainingData("Sign in to Claude Code");
    signedOut.updatedAt = testNow.adding(-180);
    const struct
    {
        const char* name;
        ProviderSnapshot snapshot;
        std::size_t texts; // at least this many drawn, so a card that draws nothing fails
    } cases[] = {
        {"cached reading", cached, 6},
        {"signed out", signedOut, 4},
        {"partial Claude", desktop, 5},
    };
    for (const auto& c : cases) {
        for (const auto scheme : {design::ColorScheme::light, design::ColorScheme::dark}) {
            SCOPED_TRACE(std::string(c.name) + (scheme == design::ColorScheme::dark ? " dark" : " light"));
            ASSERT_TRUE(c.snapshot.isStale(testNow));
            const auto& palette = design::TarnwickPalette::resolve(scheme);
            show(quickProviderCard({c.snapshot, 4, testNow}), QSizeF(344, 400), scheme);
            const auto texts = scene.displayList().texts();
            EXPECT_GE(texts.size(), c.texts);
            const design::Color tint =
                palette.warn.opacity(scheme == design::ColorScheme::dark ? 0.08 : 0.1).over(palette.surface);
            for (const auto& text : texts) {
                SCOPED_TRACE(text.text);
                ASSERT_NE(text.paint.color(), nullptr);
                EXPECT_LT(text.opacity, 1); // faded with the card
                const bool inNotice = text.text == PartialClaudeNotice::warning || text.text.starts_with("Fix: ");
                const design::InkGround ground{.fill = inNotice ? tint : palette.surface, .opacity = text.opacity};
                EXPECT_GE(palette.contrast(*text.paint.color(), ground), design::TarnwickPalette::textContrast);
            }
        }
    }
}

TEST_F(PanelPiecesTest, aCardReadsItsWholeContentAfterItsLabel)
{
    auto cached = reading(ProviderIdentity::codex(), 50, {window("Weekly", 50, 86400 * 3), window("Session", 20)})
                      .retainingData("Last saved reading");
    cached.updatedAt = testNow.adding(-300);
    auto desktop = reading(ProviderIdentity::claude(), 80, {window("Weekly", 20, 3600)});
    desktop.statusMessage = "Via Claude Desktop — run `claude` in a terminal to reconnect for per-model limits";
    const std::string inDays = QuickProviderCard::spokenReset(testNow.adding(86400 * 3), testNow);
    const std::string inAnHour = QuickProviderCard::spokenReset(testNow.adding(3600), testNow);
    const struct
    {
        const char* name;
        limits::ProviderSnapshot snapshot;
        std::size_t maximumWindows;
        std::string details;
    } cases[] = {
        {"cached, two windows", cached, 4,
         "Weekly, 50% left, " + inDays +
             ". Session, 80% left, refills continuously. as of 5 min ago · Last saved reading"},
        {"one window shown", cached, 1,
         "Weekly, 50% left, " + inDays + ". +1 more limits — all above 80% left. as of 5 min ago · Last saved reading"},
        {"partial", desktop, 4, "Weekly, 80% left, " + inAnHour + ". Model-specific weekly cap not visible — it may be lower"},
        // The status shown as the figure is read once, not again as the footer.
        {"no reading", ProviderSnapshot::placeholder(ProviderIdentity::codex(), "Sign in to Codex"), 4,
         "Sign in to Codex"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        show(quickProviderCard({c.snapshot, c.maximumWindows, testNow}), QSizeF(344, 500));
        const auto elements = scene.accessibilityElements();
        // One element, its name carrying every figure: the meter and the logo are not read on
        // their own, and no value is left for Qt's AT-SPI bridge to drop.
        ASSERT_EQ(elements.size(), 1u);
        EXPECT_EQ(elements[0].label, QuickProviderCard::accessibilityLabel(c.snapshot) + ". " + c.details);
        EXPECT_EQ(elements[0].value, "");
    }
    // Days ahead are read as words, not as "middle dot, 3d".
    EXPECT_TRUE(inDays.starts_with("resets ") && inDays.ends_with(", in 3 days")) << inDays;
    EXPECT_EQ(inDays.find("\u00B7"), std::string::npos) << inDays;
    EXPECT_EQ(inAnHour, "resets " + analytics::TarnwickFormat::resetPhrase(testNow.adding(3600), testNow));
}

TEST_F(PanelPiecesTest, quietRowAndSyncDot)
{
    const std::vector<ProviderSnapshot> quiet{reading(ProviderIdentity::codex(), 80),
                                              reading(ProviderIdentity::claude(), 90)};
    EXPECT_EQ(QuietProvidersRow::text(quiet), "Codex · Claude — plenty left");
    EXPECT_EQ(QuietProvidersRow::accessibilityLabel(quiet), "Codex and Claude have plenty left");

    auto codexLive = reading(ProviderIdentity::codex(), 50);
    codexLive.updatedAt = testNow.adding(-120);
    auto claudeCached = reading(ProviderIdentity::claude(), 50).retainingData("Last saved reading");
    claudeCached.updatedAt = testNow.adding(-3 * 3600);
    const auto claudeWaiting = ProviderSnapshot::placeholder(ProviderIdentity::claude(), "Waiting for Claude");
    auto failedNoReading = claudeWaiting;
    failedNoReading.updatedAt = testNow.adding(-7200);
    const struct
    {
        const char* name;
        LimitsState limits;
        bool live;
        std::string age;
        std::string tooltip;
        std::string spoken;
    } cases[] = {
        {"before any reading", LimitsState::empty(), false, "waiting", "", "Waiting for the first reading"},
        {"one cached", {{codexLive, claudeCached}}, false, "3 hr ago", "Codex: synced 2 min ago\nClaude: synced 3 hr ago",
         "Limits as of 3 hr ago"},
        {"waiting does not spoil live", {{codexLive, claudeWaiting}}, true, "2 min ago", "Codex: synced 2 min ago",
         "Limits live"},
        {"no reading at all", {{failedNoReading}}, false, "2 hr ago", "Claude: synced 2 hr ago",
         "Limits as of 2 hr ago"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SyncStateDot::isLive(c.limits), c.live);
        EXPECT_EQ(SyncStateDot::ageText(c.limits, testNow), c.age);
        EXPECT_EQ(SyncStateDot::tooltip(c.limits, testNow), c.tooltip);
        show(syncStateDot(c.limits, testNow));
        EXPECT_TRUE(drawsText(c.live ? "live" : c.age));
        ASSERT_EQ(scene.accessibilityElements().size(), 1u);
        EXPECT_EQ(scene.accessibilityElements()[0].label, c.spoken);
        EXPECT_EQ(scene.accessibilityElements()[0].hint, c.tooltip);
        EXPECT_EQ(scene.displayList().drawnOf<ui::FillOp>().front().first->paint,
                  ui::Paint(c.live ? light.good : light.warn));
    }
}

TEST_F(PanelPiecesTest, fixButtonCopiesTheCommandAndConfirmsForAWhile)
{
    const auto clipboard = std::make_shared<testing::FakeClipboard>();
    show(partialClaudeNotice(), QSizeF(344, 60), design::ColorScheme::light,
         ui::Environment().with<ClipboardKey>(clipboard));
    const auto fix = scene.displayList().text("Fix: copy claude");
    ASSERT_TRUE(fix.has_value());
    // The warn colour, darkened just enough to read on the notice's tint over the card.
    ASSERT_NE(fix->paint.color(), nullptr);
    EXPECT_EQ(*fix->paint.color(), light.ink(light.warn, {.fill = light.warn.opacity(0.1).over(light.surface)}));
    EXPECT_GE(light.contrast(*fix->paint.color(), {.fill = light.warn.opacity(0.1).over(light.surface)}),
              design::TarnwickPalette::textContrast);
    tap(fix->frame.center());
    EXPECT_EQ(clipboard->texts, std::vector<std::string>{"claude"});
    EXPECT_TRUE(drawsText("Copied ✓"));
    at(1.7);
    EXPECT_TRUE(drawsText("Copied ✓"));
    at(1.8);
    EXPECT_FALSE(drawsText("Copied ✓"));
    EXPECT_TRUE(drawsText("Fix: copy claude"));

    // Without a clipboard nothing claims to be copied.
    show(partialClaudeNotice(), QSizeF(344, 60));
    tap(scene.displayList().text("Fix: copy claude")->frame.center());
    EXPECT_FALSE(drawsText("Copied ✓"));
}

TEST_F(PanelPiecesTest, brandLogoGeometry)
{
    EXPECT_DOUBLE_EQ(BrandLogo::ringLineWidth(10), 1.4);
    EXPECT_DOUBLE_EQ(BrandLogo::ringLineWidth(25), 2.75);
    EXPECT_EQ(BrandLogo::initial("openRouter"), "O");
    EXPECT_EQ(BrandLogo::initial("élan"), "É");
    EXPECT_EQ(BrandLogo::initial(""), "");

    for (const auto scheme : {design::ColorScheme::light, design::ColorScheme::dark}) {
        show(brandLogo(ProviderIdentity::codex(), 25).id("logo"), std::nullopt, scheme);
        EXPECT_EQ(scene.frameOf("logo")->size(), QSizeF(25, 25));
        const auto fills = scene.displayList().drawnOf<ui::FillOp>();
        ASSERT_FALSE(fills.empty());
        EXPECT_DOUBLE_EQ(fills[0].first->shape.cornerRadius(), 7.5);
        ASSERT_FALSE(fills[0].second.groups.empty());
        const auto& shadow = fills[0].second.groups.back()->shadow;
        ASSERT_TRUE(shadow.has_value());
        EXPECT_DOUBLE_EQ(shadow->radius, 3.5);
        const auto palette = design::TarnwickPalette::resolve(scheme);
        EXPECT_EQ(shadow->color, palette.codex.opacity(scheme == design::ColorScheme::dark ? 0.35 : 0.2));
        const auto strokes = scene.displayList().drawnOf<ui::StrokeOp>();
        ASSERT_EQ(strokes.size(), 1u);
        EXPECT_DOUBLE_EQ(strokes[0].first->style.lineWidth, 2.75);
        EXPECT_EQ(strokes[0].first->rect.size(), QSizeF(13, 13));
    }

    // A colour that does not parse falls back to secondary, for the tile and its shadow.
    show(brandLogo(catalogueIdentity("odd", "Odd", "nothex"), 25));
    const auto fills = scene.displayList().drawnOf<ui::FillOp>();
    EXPECT_EQ(fills[0].first->paint, ui::Paint(light.gradient(catalogueIdentity("odd", "Odd", "nothex"))));
    EXPECT_EQ(fills[0].second.groups.back()->shadow->color, light.secondary.opacity(0.2));
    EXPECT_TRUE(drawsText("O"));
    EXPECT_EQ(scene.displayList().text("O")->font.size, 12.5);
}

} // namespace
} // namespace tarnwick::menubar

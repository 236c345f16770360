// The deals pane: the look of each kind, when "until" shows, and the list against the empty state.
#include "DashboardScene.h"
#include "analytics/TarnwickFormat.h"
#include "dashboard/deals/DealsPane.h"
#include "design/TarnwickPalette.h"

#include <gtest/gtest.h>

namespace tarnwick::dashboard {
namespace {

using design::ColorScheme;
using design::TarnwickPalette;
using limits::DealEvent;
using limits::DealKind;

DealEvent event(std::string id, DealKind kind, platform::Date detectedAt, std::optional<platform::Date> expiresAt = {})
{
    return {.id = std::move(id),
            .kind = kind,
            .provider = limits::ProviderKind::codex,
            .title = "Title " + std::string(limits::rawValue(kind)),
            .detail = "Detail of the " + std::string(limits::rawValue(kind)) + " event.",
            .source = "Detected: somehow",
            .detectedAt = detectedAt,
            .expiresAt = expiresAt};
}

TEST(DealsPane, eachKindHasItsChipTextFillAndBorder)
{
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        const auto p = TarnwickPalette::resolve(scheme);
        const struct
        {
            DealKind kind;
            DealKindLook look;
        } cases[] = {
            {DealKind::reset, {"Reset drop", p.codex.opacity(0.9), p.border}},
            {DealKind::boost, {"Boost", p.good, p.good.opacity(0.4)}},
            {DealKind::nerf, {"Cap watch", p.critical, p.critical.opacity(0.4)}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(limits::rawValue(c.kind)));
            EXPECT_EQ(DealsPane::kindLook(c.kind, p), c.look);
        }
    }
}

TEST(DealsPane, untilShowsOnlyForAMomentStrictlyAfterNow)
{
    const auto now = platform::Date::fromSince1970(1'800'000'000);
    const struct
    {
        const char* name;
        std::optional<platform::Date> expiresAt;
        bool shown;
    } cases[] = {
        {"none", std::nullopt, false},
        {"past", now.adding(-60), false},
        {"now", now, false},
        {"one second ahead", now.adding(1), true},
        {"three days ahead", now.adding(3 * 86400), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto text = DealsPane::untilText(event("e", DealKind::reset, now, c.expiresAt), now);
        ASSERT_EQ(text.has_value(), c.shown);
        if (text) {
            EXPECT_EQ(*text, "until " + analytics::TarnwickFormat::resetPhrase(c.expiresAt, now));
        }
    }
}

using DealsPaneScene = DashboardScene;

TEST_F(DealsPaneScene, withoutEventsShowsTheEmptyStateAndTheFootnote)
{
    show(ui::component(DealsPane{}));
    EXPECT_TRUE(drawn(std::string(DealsPane::emptyTitle)));
    // The pane's title is a heading, so a screen reader can jump to it.
    const auto elements = scene.accessibilityElements();
    const auto title = std::find_if(elements.begin(), elements.end(),
                                    [](const auto& e) { return e.label == DealsPane::title; });
    ASSERT_NE(title, elements.end());
    EXPECT_TRUE(ui::hasTrait(title->traits, ui::AccessibilityTraits::header));
    EXPECT_TRUE(drawn(std::string(DealsPane::emptyDetail)));
    EXPECT_TRUE(drawn(std::string(DealsPane::footnote)));
    const auto symbols = scene.displayList().drawnOf<ui::SymbolOp>();
    EXPECT_TRUE(std::any_of(symbols.begin(), symbols.end(), [](const auto& s) { return s.first->name == "tag"; }));
}

TEST_F(DealsPaneScene, listsTheEventsInTheEnginesOrderAboveTheFootnote)
{
    const auto at = fixture->clock.now();
    fixture->limits.events = {
        event("b", DealKind::boost, at.adding(-30), at.adding(3600)),
        event("a", DealKind::reset, at.adding(-3 * 3600), at.adding(-10)),
    };
    show(ui::component(DealsPane{}), {1100, 900}, ColorScheme::dark);
    EXPECT_FALSE(drawn(std::string(DealsPane::emptyTitle)));
    const auto boost = drawn("Title boost");
    const auto reset = drawn("Title reset");
    const auto footnote = drawn(std::string(DealsPane::footnote));
    ASSERT_TRUE(boost && reset && footnote);
    EXPECT_LT(boost->frame.top(), reset->frame.top());
    EXPECT_LT(reset->frame.bottom(), footnote->frame.top());
    // The newer card expires in an hour; the older one has expired and shows its age alone.
    EXPECT_TRUE(drawn("just now"));
    EXPECT_TRUE(drawn("3 hr ago"));
    int untils = 0;
    for (const auto& text : scene.displayList().texts())
        untils += text.text.starts_with("until ");
    EXPECT_EQ(untils, 1);
    // Each card is one element that reads as sentences, its figures in words.
    std::vector<std::string> cards;
    for (const auto& e : scene.accessibilityElements())
        if (e.label.starts_with("Boost") || e.label.starts_with("Reset drop"))
            cards.push_back(e.label);
    EXPECT_EQ(cards, (std::vector<std::string>{
                         "Boost from Codex, just now. Title boost. Detail of the boost event. Lasts until " +
                             analytics::TarnwickFormat::resetPhrase(at.adding(3600), at) + ". Detected: somehow",
                         "Reset drop from Codex, 3 hr ago. Title reset. Detail of the reset event. Detected: somehow",
                     }));
    // Chips are upper-cased, black on the dark scheme.
    const auto chip = drawn("BOOST");
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->paint, ui::Paint(design::Color::black()));
}

TEST_F(DealsPaneScene, aLongDetailWrapsInsideItsCard)
{
    const auto at = fixture->clock.now();
    auto long_ = event("l", DealKind::nerf, at);
    long_.detail = "A detail of several sentences. It keeps going well past the width of one line of the card, "
                   "so that it must wrap. And then it goes on for one more sentence, to be sure it wraps twice.";
    fixture->limits.events = {long_};
    show(ui::component(DealsPane{}), {600, 800});
    const auto detail = drawn(long_.detail);
    ASSERT_TRUE(detail);
    EXPECT_GT(detail->frame.height(), 2.5 * 12);
    EXPECT_LE(detail->frame.right(), 600 - 20 - 15 + 0.5);
    const auto source = drawn("Detected: somehow");
    ASSERT_TRUE(source);
    EXPECT_GT(source->frame.top(), detail->frame.bottom());
}

} // namespace
} // namespace tarnwick::dashboard

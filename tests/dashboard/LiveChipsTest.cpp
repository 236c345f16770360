#include "dashboard/frame/LiveChips.h"

#include "DashboardScene.h"
#include "dashboard/frame/DashboardToolbarChips.h"
#include "design/TarnwickPalette.h"
#include "limits/LimitsState.h"

#include <algorithm>
#include <optional>

namespace tarnwick::dashboard {
namespace {

using limits::ProviderIdentity;
using limits::ProviderSnapshot;

const platform::Date now = platform::Date::fromSinceReference(700000000);

ProviderSnapshot reading(ProviderIdentity provider, std::optional<double> remaining, bool live = true,
                         platform::Date updated = now)
{
    ProviderSnapshot snapshot;
    snapshot.provider = std::move(provider);
    snapshot.plan = "Pro";
    if (remaining)
        snapshot.generalUsedPercent = 100 - *remaining;
    snapshot.updatedAt = remaining ? updated : platform::Date::distantPast();
    snapshot.isLive = live && remaining;
    return snapshot;
}

TEST(LiveChips, lookByRemainingPercentage)
{
    const auto palette = design::TarnwickPalette::resolve(design::ColorScheme::dark);
    enum class Tint
    {
        none,
        warn,
        critical,
    };
    struct Case
    {
        std::optional<double> remaining;
        const char* value;
        Tint tint;
        bool dimmed = false;
        bool live = true;
    };
    const Case cases[] = {
        {60, "60%", Tint::none},
        {41.5, "42%", Tint::none}, // halves away from zero
        {25.4, "25%", Tint::none}, // the caution test uses the exact value
        {25, "25%", Tint::warn},
        {10.2, "10%", Tint::warn},
        {10, "10%", Tint::critical},
        {0.5, "1%", Tint::critical},
        {0, "0%", Tint::critical},
        {std::nullopt, "—", Tint::none},
        {80, "80%", Tint::none, true, false}, // a cached reading is dimmed even when recent
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const auto look = LiveChips::look(reading(ProviderIdentity::codex(), c.remaining, c.live), palette, now);
        EXPECT_EQ(look.value, c.value);
        EXPECT_EQ(look.low, c.tint != Tint::none);
        EXPECT_EQ(look.dimmed, c.dimmed);
        EXPECT_EQ(look.partsOpacity, c.dimmed ? LiveChips::staleOpacity : 1);
        EXPECT_EQ(look.textOpacity, c.dimmed ? LiveChips::staleTextOpacity : 1);
        switch (c.tint) {
        case Tint::none:
            EXPECT_FALSE(look.statusTint);
            EXPECT_EQ(look.nameColor, palette.text);
            EXPECT_EQ(look.valueColor, palette.ink(palette.codex, {.opacity = look.textOpacity}));
            EXPECT_EQ(look.dot, c.remaining ? palette.codex : palette.secondary);
            break;
        case Tint::warn:
        case Tint::critical: {
            const auto status = c.tint == Tint::warn ? palette.warn : palette.critical;
            EXPECT_EQ(look.statusTint, status);
            EXPECT_EQ(look.nameColor, palette.ink(status, {.fill = status.opacity(0.09)}));
            EXPECT_EQ(look.valueColor, palette.ink(status, {.fill = status.opacity(0.09)}));
            EXPECT_EQ(look.dot, status);
            break;
        }
        }
    }
}

TEST(LiveChips, helpLines)
{
    auto withWindow = reading(ProviderIdentity::claude(), 40);
    withWindow.windows = {{"Session", 20, std::nullopt}, {"Weekly", 60, now.adding(3600)}};
    auto neverRead = withWindow;
    neverRead.updatedAt = platform::Date::distantPast();
    const auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n') + 1; };

    EXPECT_EQ(LiveChips::chipHelp(reading(ProviderIdentity::codex(), 40), now), "Codex · Pro\nSynced just now");
    EXPECT_EQ(lines(LiveChips::chipHelp(withWindow, now)), 3);
    EXPECT_EQ(LiveChips::chipHelp(withWindow, now).rfind("Claude · Pro\nWeekly: 40% left · ", 0), 0u);
    EXPECT_EQ(lines(LiveChips::chipHelp(neverRead, now)), 2);
    EXPECT_EQ(LiveChips::chipHelp(reading(ProviderIdentity::codex(), std::nullopt), now), "Codex · Pro");
}

// The row as the top bar shows it, made from the model's readings.
class LiveChipsRow : public DashboardScene
{
protected:
    static ui::View chips() { return ui::component(DashboardToolbarChips{}); }
};

TEST_F(LiveChipsRow, mostUrgentFirstAndNoReadingLast)
{
    const ProviderIdentity cursor{"cursor", "Cursor", "00AAFF", limits::ProviderGlyph::cursor, std::nullopt};
    freshModel([&](testing::ModelFixture& f) {
        f.limits.current = limits::LimitsState{{reading(ProviderIdentity::codex(), std::nullopt),
                                                reading(ProviderIdentity::claude(), 30), reading(cursor, 30)}};
    });
    show(chips(), {800, 40}, design::ColorScheme::dark);
    std::vector<std::string> texts;
    for (const auto& text : scene.displayList().texts())
        texts.push_back(text.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Claude 30%", "Cursor 30%", "Codex —"}));
    EXPECT_EQ(drawn("Codex —")->opacity, 1); // never dimmed without a reading
    EXPECT_TRUE(scene.tooltipAt(drawn("Cursor 30%")->frame.center()));
}

// Every chip's text reads at 4.5:1 where it is drawn: on its tint when low, and faded with a stale
// reading, in the full chip and the compact one, in both schemes.
TEST_F(LiveChipsRow, textReadsWhereItIsDrawnAlsoWhenStale)
{
    const platform::Date earlier = now.adding(-3600);
    const struct
    {
        const char* name;
        ProviderSnapshot snapshot;
    } cases[] = {
        {"fresh", reading(ProviderIdentity::codex(), 60)},
        {"stale", reading(ProviderIdentity::codex(), 60, true, earlier)},
        {"stale and low", reading(ProviderIdentity::codex(), 20, true, earlier)},
        {"cached and critical", reading(ProviderIdentity::claude(), 5, false)},
    };
    for (const auto scheme : {design::ColorScheme::light, design::ColorScheme::dark}) {
        const auto& palette = design::TarnwickPalette::resolve(scheme);
        for (const auto& c : cases) {
            for (const double width : {800.0, 60.0}) { // the full chip, then the compact one
                SCOPED_TRACE(std::string(c.name) + (scheme == design::ColorScheme::dark ? " dark " : " light ") +
                             std::to_string(int(width)));
                const ChipLook look = LiveChips::look(c.snapshot, palette, now);
                freshModel([&](testing::ModelFixture& f) { f.limits.current = limits::LimitsState{{c.snapshot}}; });
                show(chips(), QSizeF(width, 40), scheme);
                const auto texts = scene.displayList().texts();
                ASSERT_EQ(texts.size(), 1u);
                const auto& text = texts.front();
                EXPECT_EQ(text.opacity, look.textOpacity);
                // The compact chip lies on the background; the full one on its tint when low.
                const bool compact = width < 100;
                const design::InkGround ground{
                    .fill = !compact && look.statusTint
                                ? std::optional(look.statusTint->opacity(0.09 * look.partsOpacity))
                                : std::nullopt,
                    .opacity = text.opacity};
                ASSERT_NE(text.op, nullptr);
                for (const auto& run : text.op->runs) {
                    SCOPED_TRACE(run.text);
                    const auto* color = run.paint.color() ? run.paint.color() : text.op->paint.color();
                    ASSERT_NE(color, nullptr);
                    EXPECT_GE(palette.contrast(*color, ground), design::TarnwickPalette::textContrast);
                }
            }
        }
    }
}

// Offered less than all chips take, the row keeps the most urgent chips that fit beside a "+N"
// chip for the rest, within its width; narrower, a compact chip (dot and value) each; narrower
// still, one chip for them all, so the readings never leave the window.
TEST_F(LiveChipsRow, chipsGiveWayToAMoreChipThenCompactChipsThenOneForAll)
{
    std::vector<ProviderSnapshot> readings;
    for (int i = 0; i < 5; ++i)
        readings.push_back(reading({"p" + std::to_string(i), "Provider " + std::to_string(i), "00AAFF",
                                    limits::ProviderGlyph::letter, std::nullopt},
                                   double(20 + 10 * i)));
    freshModel([&](testing::ModelFixture& f) { f.limits.current = limits::LimitsState{readings}; });
    show(chips(), {2000, 40});
    const double full = scene.frameOf("p4")->right() - scene.frameOf("p0")->left();
    const auto texts = [this] {
        std::vector<std::string> all;
        for (const auto& text : scene.displayList().texts())
            all.push_back(text.text);
        return all;
    };
    const auto right = [this] { // of the chips' outlines
        double edge = 0;
        for (const auto& [stroke, item] : scene.displayList().drawnOf<ui::StrokeOp>())
            edge = std::max(edge, item.bounds.right());
        return edge;
    };

    for (const double width : {full, full - 1, full / 2}) {
        SCOPED_TRACE(width);
        show(chips(), {width, 40});
        const auto shownTexts = texts();
        EXPECT_LE(right(), width + 0.5);
        ASSERT_FALSE(shownTexts.empty());
        const std::size_t shown = shownTexts.back().starts_with("+") ? shownTexts.size() - 1 : shownTexts.size();
        for (std::size_t i = 0; i < shown; ++i)
            EXPECT_EQ(shownTexts[i], "Provider " + std::to_string(i) + " " + std::to_string(20 + 10 * i) + "%");
        if (width == full) {
            EXPECT_EQ(shown, 5u);
            continue;
        }
        EXPECT_LT(shown, 5u);
        EXPECT_GE(shown, 1u);
        EXPECT_EQ(shownTexts.back(), "+" + std::to_string(5 - shown));
        std::string hidden;
        for (std::size_t i = shown; i < 5; ++i)
            hidden += std::string(hidden.empty() ? "" : "\n") + "Provider " + std::to_string(i) + " " +
                      std::to_string(20 + 10 * i) + "%";
        EXPECT_EQ(scene.tooltipAt(drawn(shownTexts.back())->frame.center()), hidden);
    }

    // No room at all: one chip, every reading in its tooltip and accessible name.
    show(chips(), {10, 40});
    EXPECT_EQ(texts(), std::vector<std::string>{"5 limits"});
    EXPECT_EQ(scene.tooltipAt(drawn("5 limits")->frame.center()),
              "Provider 0 20%\nProvider 1 30%\nProvider 2 40%\nProvider 3 50%\nProvider 4 60%");
    const auto elements = scene.accessibilityElements();
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].label, "5 limits: Provider 0 20%, Provider 1 30%, Provider 2 40%, Provider 3 50%, Provider 4 60%");
}

// Narrowing step by step, two chips show whole, then one beside "+1", then their values alone
// (the names in tooltips and labels), then one chip for both: always some readings, never past the
// width until only the last is left.
TEST_F(LiveChipsRow, twoChipsNarrowDownToCompactChipsThenOne)
{
    const std::vector readings{reading(ProviderIdentity::claude(), 30), reading(ProviderIdentity::codex(), 60)};
    freshModel([&](testing::ModelFixture& f) { f.limits.current = limits::LimitsState{readings}; });
    std::vector<std::vector<std::string>> seen;
    for (double width = 300; width >= 10; width -= 1) {
        show(chips(), {width, 40});
        std::vector<std::string> texts;
        for (const auto& text : scene.displayList().texts())
            texts.push_back(text.text);
        ASSERT_FALSE(texts.empty()) << width;
        if (texts != std::vector<std::string>{"2 limits"}) {
            double right = 0;
            for (const auto& [stroke, item] : scene.displayList().drawnOf<ui::StrokeOp>())
                right = std::max(right, item.bounds.right());
            EXPECT_LE(right, width + 0.5) << width;
        }
        if (seen.empty() || seen.back() != texts)
            seen.push_back(texts);
        if (texts == std::vector<std::string>{"30%", "60%"}) {
            EXPECT_EQ(scene.tooltipAt(drawn("60%")->frame.center()), LiveChips::chipHelp(readings[1], now));
            EXPECT_EQ(scene.accessibilityElements().at(1).label, "Codex 60%");
        }
    }
    EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{
                        {"Claude 30%", "Codex 60%"}, {"Claude 30%", "+1"}, {"30%", "60%"}, {"2 limits"}}));
}

TEST_F(LiveChipsRow, noProvidersIsAnEmptyRow)
{
    freshModel([](testing::ModelFixture& f) { f.limits.current = {}; });
    show(chips(), {800, 40});
    EXPECT_TRUE(scene.displayList().texts().empty());
}

TEST_F(LiveChipsRow, eachChipReadsAsOneElementWithItsHelpAsHint)
{
    freshModel([&](testing::ModelFixture& f) {
        f.limits.current = limits::LimitsState{{reading(ProviderIdentity::claude(), 30)}};
    });
    show(chips(), {800, 40});
    const auto elements = scene.accessibilityElements();
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].label, "Claude 30%");
    EXPECT_EQ(elements[0].hint, LiveChips::chipHelp(model->limits.get().providers[0], model->clock().now()));
}

} // namespace
} // namespace tarnwick::dashboard

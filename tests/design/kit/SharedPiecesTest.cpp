#include "KitScene.h"
#include "design/OKLCH.h"
#include "design/TarnwickPalette.h"
#include "design/kit/EntranceModifier.h"
#include "design/kit/Hairline.h"
#include "design/kit/LiquidText.h"
#include "design/kit/MeterBar.h"
#include "design/kit/PaneScroll.h"
#include "design/kit/PreviewRender.h"
#include "ui/RenderToImage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace tarnwick::design {
namespace {

using SharedPieces = KitScene;
using limits::ProviderIdentity;
using limits::ProviderKind;

TEST_F(SharedPieces, meterFillIsClampedAndNeverNarrowerThanTheBarIsHigh)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        double fraction;
        std::optional<double> fillWidth; // absent: track only
    } cases[] = {{0, std::nullopt}, {-0.5, std::nullopt}, {0.5, 100}, {1.5, 200}, {0.001, 5}, {nan, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fraction);
        show(meterBar({.fraction = c.fraction, .provider = ProviderKind::codex}).id("meter"), QSizeF(200, 50));
        at(elapsed + 5); // past the spring from the previous case
        EXPECT_EQ(scene.frameOf("meter")->size(), QSizeF(200, 5));
        const auto f = fills();
        ASSERT_EQ(f.size(), c.fillWidth ? 2u : 1u);
        EXPECT_EQ(f[0].first->paint, ui::Paint(Color::black(0.09)));
        EXPECT_EQ(f[0].first->rect.width(), 200);
        if (c.fillWidth) {
            EXPECT_EQ(f[1].first->rect, QRectF(0, f[0].first->rect.top(), *c.fillWidth, 5));
            EXPECT_EQ(f[1].first->shape.kind(), ui::Shape::Kind::capsule);
        }
    }
}

TEST_F(SharedPieces, meterColoursComeFromIdentityThenProvider)
{
    const auto light = TarnwickPalette::light();
    ProviderIdentity other{"openrouter", "OpenRouter", "10B981", limits::ProviderGlyph::letter, std::nullopt};
    const struct
    {
        std::optional<ProviderKind> provider;
        std::optional<ProviderIdentity> identity;
        LinearGradient expected;
    } cases[] = {
        {ProviderKind::claude, other, light.gradient(other)},
        {ProviderKind::claude, std::nullopt, light.gradient(ProviderKind::claude)},
        {std::nullopt, std::nullopt, LinearGradient{{light.secondary, light.secondary}}},
    };
    for (const auto& c : cases) {
        show(meterBar({.fraction = 0.5, .provider = c.provider, .identity = c.identity}), QSizeF(100, 10));
        EXPECT_EQ(fills()[1].first->paint, ui::Paint(c.expected));
    }
    show(meterBar({.fraction = 0.5, .dimmed = true}), QSizeF(100, 10), ColorScheme::dark);
    EXPECT_EQ(fills()[0].second.opacity, 1);
    EXPECT_EQ(fills()[0].first->paint, ui::Paint(Color::white(0.11)));
    EXPECT_DOUBLE_EQ(fills()[1].second.opacity, 0.45);
}

TEST_F(SharedPieces, meterSpringsToANewShare)
{
    show(meterBar({.fraction = 0.2}), QSizeF(100, 10));
    show(meterBar({.fraction = 0.8}), QSizeF(100, 10));
    at(0.1);
    const double moving = fills()[1].first->rect.width();
    EXPECT_GT(moving, 20);
    EXPECT_LT(moving, 80);
    at(3);
    EXPECT_EQ(fills()[1].first->rect.width(), 80);
}

TEST_F(SharedPieces, hairlineIsOnePointOfTheDivider)
{
    show(hairline().id("line"), QSizeF(120, 40));
    EXPECT_EQ(scene.frameOf("line")->size(), QSizeF(120, 1));
    EXPECT_EQ(fills()[0].first->paint, ui::Paint(Color::black(0.08)));
    show(hairline(), QSizeF(120, 40), ColorScheme::dark);
    EXPECT_EQ(fills()[0].first->paint, ui::Paint(Color::white(0.09)));
}

TEST_F(SharedPieces, paneScrollsExceptInPreviewRenders)
{
    const auto tall = ui::color(Color::black()).frame({.width = 50, .height = 500});
    show(paneScroll(tall), QSizeF(200, 100));
    EXPECT_EQ(fills()[0].second.groups.size(), 1u); // the scroll view's clip
    EXPECT_EQ(scene.size(), QSizeF(200, 100));

    show(paneScroll(tall).environment<IsPreviewRenderKey>(true).id("pane"), QSizeF(200, 100));
    EXPECT_TRUE(fills()[0].second.groups.empty());
    EXPECT_EQ(scene.frameOf("pane")->size(), QSizeF(200, 500));
    EXPECT_EQ(fills()[0].first->rect.left(), 0); // leading
}

TEST_F(SharedPieces, entranceFadesInRisingAfterItsIndexDelay)
{
    show(ui::vstack({tarnwickEntrance(ui::color(Color::black()).frame({.width = 10, .height = 10}), 0),
                     tarnwickEntrance(ui::color(Color::white()).frame({.width = 10, .height = 10}), 4)}));
    auto item = [&](std::size_t i) { return fills().at(i).second; };
    EXPECT_TRUE(fills().empty()); // both wholly transparent: nothing is drawn yet
    at(0.1);
    ASSERT_EQ(fills().size(), 1u); // the second waits for its delay
    EXPECT_GT(item(0).opacity, 0);
    EXPECT_GT(item(0).bounds.top(), 0);
    at(0.25);
    ASSERT_EQ(fills().size(), 2u);
    EXPECT_GT(item(1).opacity, 0);
    EXPECT_LT(item(1).bounds.top(), 28);
    at(3);
    EXPECT_EQ(item(0).opacity, 1);
    EXPECT_EQ(item(1).bounds.top(), 18);
}

TEST_F(SharedPieces, entranceIsInPlaceAtOnceUnderReduceMotionAndInImages)
{
    const auto card = tarnwickEntrance(ui::color(Color{1, 0, 0, 1}).frame({.width = 10, .height = 10}), 3);
    show(card.environment<ui::ReduceMotionKey>(true));
    EXPECT_EQ(fills()[0].second.opacity, 1);
    EXPECT_FALSE(scene.isAnimating());
    const QImage image = ui::renderToImage(card);
    EXPECT_EQ(image.pixelColor(5, 5), QColor(255, 0, 0));
}

TEST_F(SharedPieces, liquidTextSlidesItsGradientWithTheDate)
{
    FontDescription font;
    font.size = 30;
    const std::vector<Color> colors{Color::black(), Color::white(), Color::black()};
    show(liquidText("2.5×", font, colors));
    EXPECT_GE(*scene.nextFrameDelay(), 1.0 / 30);
    const auto [start, end] = LiquidText::gradientPoints(clock.now().sinceReference);
    const auto drawn = scene.displayList().text("2.5×");
    ASSERT_TRUE(drawn && drawn->paint.gradient());
    const auto* gradient = drawn->paint.gradient();
    EXPECT_EQ(gradient->start, start);
    EXPECT_EQ(gradient->end, end);
    EXPECT_EQ(end.x - start.x, 1);
    at(1.0);
    const auto laterText = scene.displayList().text("2.5×");
    const auto* later = laterText->paint.gradient();
    EXPECT_EQ(later->start, LiquidText::gradientPoints(clock.now().sinceReference).first);

    // p runs through 0…1 with a period of 2π / 0.7 seconds.
    EXPECT_DOUBLE_EQ(LiquidText::gradientPoints(0).first.x, 0.5 - 0.3);

    show(liquidText("2.5×", font, colors).environment<ui::ReduceMotionKey>(true));
    EXPECT_FALSE(scene.nextFrameDelay());
    const auto stillText = scene.displayList().text("2.5×");
    const auto* still = stillText->paint.gradient();
    EXPECT_EQ(still->start, ui::UnitPoint::leading);
    EXPECT_EQ(still->end, ui::UnitPoint::trailing);
}

// The colour the gradient gives a point of a w × h text drawn at a time, worked out from the stops.
Color liquidColorAt(const std::vector<Color>& colors, double w, double h, double x, double y, double seconds)
{
    const auto [start, end] = LiquidText::gradientPoints(seconds);
    const double dx = (end.x - start.x) * w, dy = (end.y - start.y) * h;
    const double place = std::clamp(((x - start.x * w) * dx + (y - start.y * h) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    const double at = place * double(colors.size() - 1);
    const std::size_t i = std::min(std::size_t(at), colors.size() - 2);
    const double f = at - double(i);
    const Color &a = colors[i], &b = colors[i + 1];
    return {a.red + (b.red - a.red) * f, a.green + (b.green - a.green) * f, a.blue + (b.blue - a.blue) * f,
            a.alpha + (b.alpha - a.alpha) * f};
}

// How far the most changed point of the text moves between two times, as a multiple of the least
// change worth a redraw: a level of a channel and 0.015 in OKLab (opacity a fourth axis).
double liquidChange(const std::vector<Color>& colors, QSizeF size, double from, double to)
{
    const auto lab = [](const Color& c) {
        const auto l = OKLCH::fromRgb(c.red, c.green, c.blue).oklab();
        return std::array{l[0], l[1], l[2], c.alpha};
    };
    double largest = 0;
    for (double x = 0; x <= size.width(); x += size.width() / 200)
        for (double y = 0; y <= size.height(); y += size.height() / 20) {
            const Color a = liquidColorAt(colors, size.width(), size.height(), x, y, from);
            const Color b = liquidColorAt(colors, size.width(), size.height(), x, y, to);
            double levels = 0;
            for (const double d : {b.red - a.red, b.green - a.green, b.blue - a.blue, b.alpha - a.alpha})
                levels = std::max(levels, std::abs(d) * 255);
            const auto la = lab(a), lb = lab(b);
            double d2 = 0;
            for (std::size_t k = 0; k < la.size(); ++k)
                d2 += (lb[k] - la[k]) * (lb[k] - la[k]);
            largest = std::max(largest, std::min(levels, std::sqrt(d2) / 0.015));
        }
    return largest;
}

TEST_F(SharedPieces, liquidTextRedrawsOnlyWhenAColourWouldChangeByThreeQuartersOfANoticeableDifference)
{
    const auto palette = TarnwickPalette::resolve(ColorScheme::dark);
    const std::vector<Color> headline{palette.valueViolet, *Color::fromHex("7EB0FF"), palette.valueViolet};
    const struct
    {
        const char* name;
        std::vector<Color> colors;
        QSizeF size;
        double built; // seconds since the reference date
    } cases[] = {
        {"a headline figure, fastest", headline, QSizeF(90, 36), 0},
        {"a headline figure, turning", headline, QSizeF(90, 36), std::numbers::pi / 2 / 0.7 - 0.05},
        {"a headline figure, late in time", headline, QSizeF(90, 36), 8.5e8 + 3.3},
        {"black to white, wide", {Color::black(), Color::white()}, QSizeF(400, 20), 1.0},
        {"fading out", {Color::white(), Color::white(0)}, QSizeF(90, 36), 1.0},
        {"tall and narrow", headline, QSizeF(20, 80), 2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double next = LiquidText::nextVisibleChange(c.colors, c.size, c.built);
        EXPECT_GT(next, c.built);
        // A little before it, no colour has changed enough; at it, one has (up to the sampling).
        EXPECT_LT(liquidChange(c.colors, c.size, c.built, next - 1e-4), 1);
        EXPECT_GT(liquidChange(c.colors, c.size, c.built, next), 0.97);
    }
    // Nothing to change: it asks again a period later rather than never.
    const double period = 2 * std::numbers::pi / 0.7;
    EXPECT_NEAR(LiquidText::nextVisibleChange({palette.valueViolet, palette.valueViolet}, QSizeF(90, 36), 5), 5 + period,
                1e-6);
    EXPECT_NEAR(LiquidText::nextVisibleChange(headline, QSizeF(0, 36), 5), 5 + period, 1e-6);
}

TEST_F(SharedPieces, liquidTextSkipsTicksThatWouldLookTheSameAndShowsTheGradientOfItsDate)
{
    FontDescription font;
    font.size = 30;
    const auto palette = TarnwickPalette::resolve(ColorScheme::dark);
    const std::vector<Color> colors{palette.valueViolet, *Color::fromHex("7EB0FF"), palette.valueViolet};
    // Near a turn of the sine the gradient barely moves: the next redraw waits longer than the
    // thirtieth of a second it waits while the gradient moves fast.
    const double period = 2 * std::numbers::pi / 0.7;
    clock.advance(std::fmod(period + std::numbers::pi / 2 / 0.7 - std::fmod(clock.now().sinceReference, period), period));
    show(liquidText("2.5×", font, colors));
    const double delay = *scene.nextFrameDelay();
    EXPECT_GT(delay, 1.0 / 30 + 0.01);
    at(elapsed + delay);
    const auto drawn = scene.displayList().text("2.5×");
    ASSERT_TRUE(drawn && drawn->paint.gradient());
    EXPECT_EQ(drawn->paint.gradient()->start, LiquidText::gradientPoints(clock.now().sinceReference).first);
    EXPECT_EQ(drawn->paint.gradient()->end, LiquidText::gradientPoints(clock.now().sinceReference).second);
}

} // namespace
} // namespace tarnwick::design

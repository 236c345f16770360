#include "design/kit/SednikSlider.h"

#include "BoundState.h"
#include "KitProbes.h"
#include "KitScene.h"
#include "design/kit/SednikSliderRow.h"

#include <cmath>
#include <limits>
#include <set>

namespace tarnwick::design {
namespace {

// A strip 216 points wide: the thumb's leading edge travels W = 200 points.
constexpr double width = 216;

class SednikSliders : public KitScene
{
protected:
    void showSlider(SednikSliderRange range = {}, std::optional<double> step = std::nullopt, double w = width,
                    bool disabled = false)
    {
        show(value.wrap([=](ui::Binding<double> b) { return sednikSlider(b, {.range = range, .step = step}); })
                 .frame({.width = w})
                 .disabled(disabled));
    }
    // Track, fill and thumb, in drawing order.
    QRectF track() { return fills().at(0).second.bounds; }
    QRectF fill() { return fills().at(1).second.bounds; }
    QRectF thumb() { return fills().at(2).second.bounds; }
    void press(double x)
    {
        scene.pointerPressed({x, 8});
        settle();
    }
    void moveTo(double x)
    {
        scene.pointerMoved({x, 8});
        settle();
    }
    void release(double x)
    {
        scene.pointerReleased({x, 8});
        settle();
    }

    BoundState<double> value{0.5};
};

TEST_F(SednikSliders, drawsTrackFillAndThumbAtTheValue)
{
    value = BoundState<double>(0.25);
    showSlider();
    EXPECT_EQ(scene.size(), QSizeF(width, 20));
    const SednikPalette light = palette();
    ASSERT_EQ(fills().size(), 3u);
    EXPECT_EQ(fills()[0].first->paint, ui::Paint(light.muted));
    EXPECT_EQ(fills()[0].first->shape, ui::Shape::capsule());
    EXPECT_EQ(track(), QRectF(0, 5, width, 6)); // centred in the 16-point strip at the top
    EXPECT_EQ(fills()[1].first->paint, ui::Paint(light.primary));
    EXPECT_EQ(fill(), QRectF(0, 5, 0.25 * 200 + 8, 6)); // ends under the thumb's centre
    EXPECT_EQ(fills()[2].first->paint, ui::Paint(light.background));
    EXPECT_EQ(fills()[2].first->shape, ui::Shape::circle());
    EXPECT_EQ(thumb(), QRectF(50, 0, 16, 16));
    EXPECT_TRUE(castsShadow(fills()[2].second, {Color::black(0.05), 1, 0, 1}));
    ASSERT_EQ(strokes().size(), 1u);
    EXPECT_EQ(strokes()[0].first->paint, ui::Paint(light.primary));
    EXPECT_EQ(strokes()[0].first->shape.drawnRect(strokes()[0].first->rect), QRectF(50.5, 0.5, 15, 15));
}

TEST_F(SednikSliders, aPressMovesTheThumbThereAndTheDragFollows)
{
    showSlider({0, 10});
    press(0); // left end, without moving
    EXPECT_EQ(value.get(), 0);
    release(0);
    press(width);
    EXPECT_EQ(value.get(), 10);
    moveTo(8 + 50); // a quarter of the way
    EXPECT_DOUBLE_EQ(value.get(), 2.5);
    moveTo(-40); // past the end: clamped
    EXPECT_EQ(value.get(), 0);
    const int writes = value.writes;
    release(-40);
    EXPECT_EQ(value.writes, writes); // the end of the drag changes nothing
    EXPECT_EQ(thumb().left(), 0);
}

TEST_F(SednikSliders, stepsAreMultiplesCountedFromZero)
{
    const struct
    {
        SednikSliderRange range;
        double step;
        std::set<double> reachable;
    } cases[] = {
        {{0, 1}, 0.3, {0, 0.3, 0.6, 0.9}},
        {{1, 10}, 2, {2, 4, 6, 8, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        value = BoundState<double>(c.range.lower);
        showSlider(c.range, c.step);
        std::set<double> seen;
        for (double x = 0; x <= width; x += 1) {
            press(x);
            seen.insert(std::round(value.get() * 1e9) / 1e9);
            release(x);
        }
        EXPECT_EQ(seen, c.reachable);
    }
}

TEST_F(SednikSliders, aStepThatIsNotPositiveLeavesItContinuous)
{
    for (double step : {0.0, -0.5, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(step);
        showSlider({0, 1}, step);
        press(8 + 37);
        EXPECT_DOUBLE_EQ(value.get(), 0.185);
        release(8 + 37);
    }
}

TEST_F(SednikSliders, aValueOutsideTheRangeIsDrawnAtTheEndAndLeftAlone)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        double value;
        double thumbLeft;
    } cases[] = {{-3, 0}, {7, 200}, {nan, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        value = BoundState<double>(c.value);
        showSlider();
        EXPECT_EQ(thumb().left(), c.thumbLeft);
        EXPECT_EQ(fill().width(), c.thumbLeft + 8);
        EXPECT_EQ(value.writes, 0);
    }
}

TEST_F(SednikSliders, anEmptyRangeShowsTheThumbAtTheStartAndWritesItsBound)
{
    value = BoundState<double>(3);
    showSlider({3, 3});
    EXPECT_EQ(fill().width(), 8);
    EXPECT_EQ(thumb().left(), 0);
    press(150);
    EXPECT_EQ(value.get(), 3);
    EXPECT_EQ(value.writes, 1);
}

TEST_F(SednikSliders, aNarrowSliderTravelsOnePoint)
{
    value = BoundState<double>(1);
    showSlider({0, 1}, std::nullopt, 10);
    EXPECT_EQ(thumb().left(), 1);
    EXPECT_EQ(fill().width(), 9);
    press(8.5);
    EXPECT_DOUBLE_EQ(value.get(), 0.5);
}

TEST_F(SednikSliders, disabledSliderIsHalfOpaqueAndIgnoresDrags)
{
    showSlider({0, 1}, std::nullopt, width, true);
    for (const auto& [op, drawn] : fills())
        EXPECT_DOUBLE_EQ(drawn.opacity, 0.5);
    press(0);
    moveTo(200);
    release(200);
    EXPECT_EQ(value.get(), 0.5);
    EXPECT_EQ(value.writes, 0);
}

TEST_F(SednikSliders, rowShowsTitleSliderAndTheFormattedValueFollowingTheThumb)
{
    show(value.wrap([](ui::Binding<double> b) { return sednikSliderRow("Opacity", b).id("row"); })
             .frame({.width = 400}));
    const auto title = scene.displayList().text("Opacity");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->frame.left(), 0);
    EXPECT_EQ(title->paint, ui::Paint(palette().foreground));
    EXPECT_EQ(title->font.size, 12.5);
    const auto shown = scene.displayList().text("0.50");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->frame.right(), 400); // trailing in its 48-point frame
    EXPECT_EQ(shown->paint, ui::Paint(palette().mutedForeground));
    EXPECT_EQ(shown->font.design, FontDescription::Design::monospaced);
    EXPECT_EQ(shown->font.size, 11);
    // The slider takes what is left between the 110 and 48 point columns, 16 apart.
    EXPECT_EQ(track(), QRectF(126, 5, 400 - 110 - 48 - 2 * 16, 6));

    scene.pointerPressed({126, 8});
    settle();
    EXPECT_EQ(value.get(), 0);
    EXPECT_TRUE(scene.displayList().text("0.00"));
    scene.pointerMoved({126 + 8 + 97, 8});
    settle();
    EXPECT_TRUE(scene.displayList().text("0.50"));
}

TEST_F(SednikSliders, defaultFormatHasTwoDecimalsAndACustomOneReplacesIt)
{
    EXPECT_EQ(SednikSliderRow::twoDecimals(0.5), "0.50");
    EXPECT_EQ(SednikSliderRow::twoDecimals(2), "2.00");
    EXPECT_EQ(SednikSliderRow::twoDecimals(-0.125), "-0.12");
    show(value
             .wrap([](ui::Binding<double> b) {
                 return sednikSliderRow("Zoom", b, {.range = {0, 2}, .step = 0.25, .format = [](double v) {
                                                        return std::to_string(int(v * 100)) + "%";
                                                    }});
             })
             .frame({.width = 300}));
    EXPECT_TRUE(scene.displayList().text("50%"));
}

TEST_F(SednikSliders, readsAsAnAdjustableWithItsPosition)
{
    value = BoundState<double>(2.5);
    showSlider({0, 10});
    const auto elements = scene.accessibilityElements();
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].traits, ui::AccessibilityTraits::adjustable);
    EXPECT_EQ(elements[0].value, "25%");
}

} // namespace
} // namespace tarnwick::design

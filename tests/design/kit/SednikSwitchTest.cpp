#include "design/kit/SednikSwitch.h"

#include "BoundState.h"
#include "KitProbes.h"
#include "KitScene.h"
#include "design/TarnwickPalette.h"
#include "design/TarnwickStyle.h"
#include "design/kit/SednikModifiers.h"
#include "design/SednikShadow.h"

namespace tarnwick::design {
namespace {

class SednikSwitches : public KitScene
{
protected:
    void showSwitch(SednikSwitchSize size = SednikSwitchSize::medium, ColorScheme scheme = ColorScheme::light,
                    bool disabled = false)
    {
        show(isOn.wrap([size](ui::Binding<bool> b) { return sednikSwitch(b, size); }).disabled(disabled), std::nullopt,
             scheme);
    }
    const ui::FillOp& trackFill() { return *fills().at(0).first; }
    const ui::FillOp& thumbFill() { return *fills().at(1).first; }
    QRectF thumbRect() { return fills().at(1).second.bounds; }
    void tap(QPointF at)
    {
        scene.pointerPressed(at);
        scene.pointerReleased(at);
        settle();
    }

    BoundState<bool> isOn{false};
};

TEST_F(SednikSwitches, sizesGiveTrackThumbInsetAndTravel)
{
    const struct
    {
        SednikSwitchSize size;
        QSizeF track;
        double thumb, inset, travel;
    } cases[] = {
        {SednikSwitchSize::medium, {32, 18.4}, 16, 1.2, 13.6},
        {SednikSwitchSize::small, {24, 14}, 12, 1, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.size));
        EXPECT_EQ(track(c.size), c.track);
        EXPECT_EQ(thumb(c.size), c.thumb);
        EXPECT_NEAR(inset(c.size), c.inset, 1e-12);
        EXPECT_NEAR(travel(c.size), c.travel, 1e-12);

        isOn = BoundState<bool>(false);
        showSwitch(c.size);
        EXPECT_EQ(scene.size(), c.track);
        EXPECT_EQ(trackFill().shape, ui::Shape::capsule());
        EXPECT_EQ(thumbFill().shape, ui::Shape::circle());
        EXPECT_EQ(thumbRect().size(), QSizeF(c.thumb, c.thumb));
        EXPECT_NEAR(thumbRect().left(), c.inset, 1e-9);
        EXPECT_NEAR(thumbRect().center().y(), c.track.height() / 2, 1e-9);

        isOn.set(true);
        settle();
        // Off to on without an animation lands at once.
        EXPECT_FALSE(scene.isAnimating());
        EXPECT_NEAR(thumbRect().left(), c.inset + c.travel, 1e-9);
        EXPECT_NEAR(c.track.width() - thumbRect().right(), c.inset, 1e-9);
    }
}

TEST_F(SednikSwitches, coloursFollowTheValueAndThePalette)
{
    const SednikPalette light = palette(ColorScheme::light), dark = palette(ColorScheme::dark);
    const struct
    {
        ColorScheme scheme;
        bool on;
        Color track, thumb;
    } cases[] = {
        {ColorScheme::light, true, light.primary, light.background},
        {ColorScheme::light, false, light.mutedForeground, light.background},
        {ColorScheme::dark, true, dark.primary, dark.primaryForeground},
        {ColorScheme::dark, false, dark.ring, dark.foreground},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.scheme) * 2 + c.on);
        isOn = BoundState<bool>(c.on);
        showSwitch(SednikSwitchSize::medium, c.scheme);
        EXPECT_EQ(trackFill().paint, ui::Paint(c.track));
        EXPECT_EQ(thumbFill().paint, ui::Paint(c.thumb));
        EXPECT_TRUE(castsShadow(fills()[0].second, {Color::black(0.05), 1, 0, 1}));
        EXPECT_EQ(fills()[0].second.opacity, 1);
    }
}

// The off switch and the focus ring stand out from what they sit on: the dashboard's window and
// its cards, in the program's own palette, by at least 3:1.
TEST(SednikContrast, theOffSwitchAndTheFocusRingReachThreeToOne)
{
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        const SednikPalette kit = TarnwickStyle::theme().palette(scheme);
        const TarnwickPalette app = TarnwickPalette::resolve(scheme);
        const Color window = app.background;
        const Color card = app.surface.over(window);
        const Color track = SednikSwitch::trackColor(kit, false).over(card);
        const Color ring = sednikFocusRingStyle(kit, ui::Shape::rectangle()).strokes.front().color;
        const struct
        {
            const char* what;
            Color a, b;
        } pairs[] = {
            {"off track on a card", track, card},
            {"off thumb on its track", SednikSwitch::thumbColor(kit, false).over(track), track},
            {"focus ring on a card", ring.over(card), card},
            {"focus ring on the window", ring.over(window), window},
            {"focus ring on a light kit card", ring.over(kit.card), kit.card},
        };
        for (const auto& pair : pairs) {
            const double ratio = Color::contrast(pair.a, pair.b);
            EXPECT_GE(ratio, 3) << pair.what << (scheme == ColorScheme::light ? " light " : " dark ") << ratio;
        }
    }
}

TEST_F(SednikSwitches, oneTapTogglesOnceEasingOutOverEighteenHundredths)
{
    showSwitch();
    tap({16, 9});
    EXPECT_TRUE(isOn.get());
    EXPECT_EQ(isOn.writes, 1);

    at(0.09);
    const double halfway = progress(1.2, 14.8, thumbRect().left());
    EXPECT_GT(halfway, 0.5); // ease-out: more than half the way in half the time
    EXPECT_LT(halfway, 1);
    at(0.12);
    EXPECT_TRUE(scene.isAnimating());
    at(0.18);
    EXPECT_NEAR(thumbRect().left(), 14.8, 1e-9);
    EXPECT_EQ(trackFill().paint, ui::Paint(palette().primary));

    tap({16, 9});
    EXPECT_FALSE(isOn.get());
    EXPECT_EQ(isOn.writes, 2);
}

TEST_F(SednikSwitches, onlyTheCapsuleTakesTaps)
{
    showSwitch();
    tap({0.5, 0.5}); // the track's corner lies outside the capsule
    EXPECT_EQ(isOn.writes, 0);
    tap({2, 9.2});
    EXPECT_EQ(isOn.writes, 1);
}

TEST_F(SednikSwitches, disabledSwitchIsHalfOpaqueAndIgnoresTaps)
{
    isOn = BoundState<bool>(true);
    showSwitch(SednikSwitchSize::small, ColorScheme::light, true);
    EXPECT_DOUBLE_EQ(fills()[0].second.opacity, 0.5);
    EXPECT_DOUBLE_EQ(fills()[1].second.opacity, 0.5);
    tap({12, 7});
    EXPECT_TRUE(isOn.get());
    EXPECT_EQ(isOn.writes, 0);
}

TEST_F(SednikSwitches, readsAsAToggleThatAPressFlips)
{
    showSwitch();
    auto elements = scene.accessibilityElements();
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].traits, ui::AccessibilityTraits::toggle);
    EXPECT_TRUE(scene.accessibilityPress(elements[0].identity));
    settle();
    EXPECT_EQ(isOn.writes, 1);
    elements = scene.accessibilityElements();
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].traits, ui::AccessibilityTraits::toggle | ui::AccessibilityTraits::checked);
}

} // namespace
} // namespace tarnwick::design

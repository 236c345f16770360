// Badge, card, separator, skeleton, progress and alert.
#include "KitScene.h"
#include "design/SednikTheme.h"
#include "design/kit/SednikAlert.h"
#include "design/kit/SednikAlertDescription.h"
#include "design/kit/SednikAlertTitle.h"
#include "design/kit/SednikBadge.h"
#include "design/kit/SednikButton.h"
#include "design/kit/SednikCard.h"
#include "design/kit/SednikCardContent.h"
#include "design/kit/SednikCardDescription.h"
#include "design/kit/SednikCardFooter.h"
#include "design/kit/SednikCardHeader.h"
#include "design/kit/SednikCardTitle.h"
#include "design/kit/SednikIcon.h"
#include "design/kit/SednikProgress.h"
#include "design/kit/SednikSeparator.h"
#include "design/kit/SednikSkeleton.h"

#include <algorithm>
#include <limits>

namespace tarnwick::design {
namespace {

using BV = SednikBadgeVariant;

class SednikDisplay : public KitScene
{
protected:
    QRectF frame(ui::IdKey key)
    {
        const auto f = scene.frameOf(key);
        EXPECT_TRUE(f.has_value());
        return f.value_or(QRectF());
    }
    // The fill or stroke drawn exactly in the rectangle.
    std::optional<ui::Paint> fillIn(const QRectF& rect)
    {
        for (const auto& [fill, drawn] : fills())
            if (fill->rect == rect)
                return fill->paint;
        return std::nullopt;
    }
    const ui::StrokeOp* strokeIn(const QRectF& rect)
    {
        for (const auto& [stroke, drawn] : strokes())
            if (stroke->rect == rect)
                return stroke;
        return nullptr;
    }
    const ui::SymbolOp* symbol()
    {
        const auto symbols = scene.displayList().drawnOf<ui::SymbolOp>();
        return symbols.empty() ? nullptr : symbols.front().first;
    }
};

using SednikBadges = SednikDisplay;

TEST_F(SednikBadges, coloursFollowTheVariantAndScheme)
{
    const SednikPalette light = palette(ColorScheme::light), dark = palette(ColorScheme::dark);
    const std::optional<ui::Paint> none;
    const struct
    {
        BV variant;
        ColorScheme scheme;
        Color text;
        std::optional<ui::Paint> fill, border;
    } cases[] = {
        {BV::primary, ColorScheme::light, light.primaryForeground, light.primary, none},
        {BV::secondary, ColorScheme::dark, dark.secondaryForeground, dark.secondary, none},
        {BV::destructive, ColorScheme::light, light.destructiveForeground, light.destructive, none},
        {BV::destructive, ColorScheme::dark, dark.destructiveForeground, dark.destructive.opacity(0.6), none},
        {BV::outline, ColorScheme::light, light.foreground, none, light.border},
        {BV::outline, ColorScheme::dark, dark.foreground, none, dark.border},
        {BV::ghost, ColorScheme::light, light.foreground, none, none},
        {BV::link, ColorScheme::light, light.primary, none, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.variant) * 2 + int(c.scheme));
        show(SednikBadge::titled("New", c.variant).id("badge"), std::nullopt, c.scheme);
        const QRectF badge = frame("badge");
        EXPECT_EQ(scene.displayList().text("New")->paint, ui::Paint(c.text));
        EXPECT_EQ(fillIn(badge), c.fill);
        const auto* ring = strokeIn(badge);
        ASSERT_EQ(ring != nullptr, c.border.has_value());
        if (ring) {
            EXPECT_EQ(ring->paint, *c.border);
            EXPECT_EQ(ring->style.lineWidth, 1);
            // Inside the capsule's edge.
            EXPECT_EQ(ring->shape, ui::Shape::capsule().inset(0.5));
        }
    }
}

TEST_F(SednikBadges, hugTheirTitleOnOneLineInEveryVariant)
{
    show(SednikBadge::titled("New").id("badge"));
    const QRectF badge = frame("badge");
    const auto text = scene.displayList().text("New");
    EXPECT_EQ(text->font.size, 11); // the compact scale's xs
    EXPECT_EQ(text->font.weight, FontWeight::medium);
    EXPECT_NEAR(badge.width(), text->frame.width() + 16, 1e-9);
    EXPECT_NEAR(badge.height(), text->frame.height() + 4, 1e-9);
    for (BV variant : allSednikBadgeVariants) {
        show(SednikBadge::titled("New", variant).id("badge"));
        EXPECT_EQ(frame("badge").size(), badge.size()) << int(variant);
    }

    // A narrow container neither wraps, truncates nor squeezes it.
    const std::string title = "Indexing history for every provider";
    show(SednikBadge::titled(title).id("badge").frame({.width = 60}), QSizeF(400, 100));
    const auto wide = scene.displayList().text(title);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->frame.height(), text->frame.height());
    EXPECT_GT(frame("badge").width(), 150); // far past the 60 offered
    EXPECT_NEAR(frame("badge").width(), wide->frame.width() + 16, 1e-9);
}

TEST_F(SednikBadges, iconLabelsDrawTwelvePointSymbolsFourPointsBeforeTheTitle)
{
    const SednikPalette light = palette();
    const Color red{1, 0, 0, 1};
    const struct
    {
        ui::View badge;
        Color tint;
    } cases[] = {
        {SednikBadge::titled("Done", std::string(SednikIcon::check), BV::secondary), light.secondaryForeground},
        {SednikBadge::titled("Done", std::string(SednikIcon::check), red, BV::secondary), red},
    };
    for (const auto& c : cases) {
        show(c.badge);
        const auto* icon = symbol();
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->name, "checkmark");
        EXPECT_EQ(icon->frame.size(), QSizeF(12, 12));
        EXPECT_EQ(icon->tint, ui::Paint(c.tint));
        const auto title = scene.displayList().text("Done");
        EXPECT_EQ(title->paint, ui::Paint(light.secondaryForeground));
        EXPECT_NEAR(title->frame.left() - icon->frame.right(), 4, 1e-9);
    }

    // Kit icon labels that follow the environment's icon size shrink to 12 points inside a badge.
    show(SednikBadge::make(ui::component(SednikButtonIconLabel{"Copy", std::string(SednikIcon::copy), 4})));
    EXPECT_EQ(symbol()->frame.size(), QSizeF(12, 12));
}

using SednikCards = SednikDisplay;

TEST_F(SednikCards, piecesPadThemselvesInsideTheCard)
{
    const SednikPalette light = palette();
    show(sednikCard(
             ui::group({
                 sednikCardHeader(ui::group({sednikCardTitle("Usage").id("title"),
                                             sednikCardDescription("Last seven days").id("description")}),
                                  SednikButton::titled("Open", {.size = SednikButtonSize::small}, [] {}).id("action")),
                 sednikCardContent(ui::text("Body").id("body")),
                 sednikCardFooter(ui::group({ui::text("Left").id("left"), ui::text("Right").id("right")})),
             }))
             .id("card"),
         QSizeF(400, 400));
    const QRectF card = frame("card"), title = frame("title"), description = frame("description"),
                 action = frame("action"), body = frame("body"), left = frame("left"), right = frame("right");
    EXPECT_EQ(card.width(), 400);
    EXPECT_EQ(title.topLeft(), card.topLeft() + QPointF(24, 24));
    EXPECT_EQ(description.top(), title.bottom() + 6);
    EXPECT_EQ(action.top(), card.top() + 24);
    EXPECT_EQ(action.right(), card.right() - 24);
    EXPECT_EQ(body.topLeft(), QPointF(card.left() + 24, std::max(description.bottom(), action.bottom()) + 24));
    EXPECT_EQ(left.topLeft(), QPointF(card.left() + 24, body.bottom() + 24));
    EXPECT_EQ(right.left(), left.right() + 8);
    EXPECT_EQ(card.bottom(), left.bottom() + 24);

    const auto titleText = scene.displayList().text("Usage");
    EXPECT_EQ(titleText->font.size, 14);
    EXPECT_EQ(titleText->font.weight, FontWeight::semibold);
    EXPECT_EQ(titleText->paint, ui::Paint(light.cardForeground));
    const auto descriptionText = scene.displayList().text("Last seven days");
    EXPECT_EQ(descriptionText->font.size, 12.5);
    EXPECT_EQ(descriptionText->paint, ui::Paint(light.mutedForeground));

    const auto [fill, drawn] = fills().front();
    EXPECT_EQ(fill->rect, card);
    EXPECT_EQ(fill->paint, ui::Paint(light.card));
    EXPECT_EQ(fill->shape, ui::Shape::roundedRectangle(13)); // xl of radius base 9
    const bool shadowed = std::any_of(drawn.groups.begin(), drawn.groups.end(), [](const ui::GroupOp* g) {
        return g->shadow == ui::ShadowStyle{Color::black(0.1), 1.5, 0, 1};
    });
    EXPECT_TRUE(shadowed);
    const auto* border = strokeIn(card);
    ASSERT_TRUE(border);
    EXPECT_EQ(border->paint, ui::Paint(light.border));
    EXPECT_EQ(border->shape, ui::Shape::roundedRectangle(13).inset(0.5));
}

TEST_F(SednikCards, headerWithoutActionStaysLeadingAndDescriptionsWrapUncut)
{
    show(sednikCard(sednikCardHeader(sednikCardTitle("Hi").id("title"))).id("card"), QSizeF(400, 200));
    EXPECT_EQ(frame("title").left(), frame("card").left() + 24);

    const std::string words = "Costs are estimated from local session logs at list prices, per model and per day.";
    show(sednikCard(sednikCardHeader(ui::group({sednikCardTitle("Hi"), sednikCardDescription(words).id("d")})))
             .id("card"),
         QSizeF(200, 400));
    const auto drawn = scene.displayList().text(words);
    ASSERT_TRUE(drawn);
    EXPECT_GT(drawn->frame.height(), 3 * 12.5);
    // It wraps at the header's full inner width, not at a share left beside the spacer.
    EXPECT_LE(frame("d").width(), 200 - 48);
    EXPECT_GT(frame("d").width(), 120);
    EXPECT_EQ(frame("card").bottom(), frame("d").bottom() + 24);
}

using SednikSeparators = SednikDisplay;

TEST_F(SednikSeparators, areOnePointAcrossTheirStack)
{
    const auto box = ui::color(Color::black()).frame({.width = 20, .height = 20});
    show(
        ui::hstack({.spacing = 0}, {box, sednikSeparator(SednikSeparator::Axis::vertical).id("rule"), box}).id("stack"),
        QSizeF(200, 60));
    EXPECT_EQ(frame("rule").width(), 1);
    EXPECT_EQ(frame("rule").height(), frame("stack").height());
    EXPECT_EQ(fillIn(frame("rule")), ui::Paint(palette().border));

    show(ui::vstack({.spacing = 0}, {box, sednikSeparator().id("rule"), box}).id("stack"), QSizeF(200, 60),
         ColorScheme::dark);
    EXPECT_EQ(frame("rule").height(), 1);
    EXPECT_EQ(frame("rule").width(), frame("stack").width());
    EXPECT_EQ(fillIn(frame("rule")), ui::Paint(palette(ColorScheme::dark).border));
}

using SednikSkeletons = SednikDisplay;

TEST_F(SednikSkeletons, fillTheWidthUnlessGivenOneAndRoundByTheTheme)
{
    show(sednikSkeleton().id("block"), QSizeF(300, 100));
    EXPECT_EQ(frame("block").size(), QSizeF(300, 16));
    EXPECT_EQ(fills()[0].first->shape, ui::Shape::roundedRectangle(7)); // md of radius base 9
    EXPECT_EQ(fills()[0].first->paint, ui::Paint(palette().accent));

    show(sednikSkeleton({.width = 80, .height = 10, .cornerRadius = 3}).id("block"), QSizeF(300, 100));
    EXPECT_EQ(frame("block"), QRectF(110, 45, 80, 10));
    EXPECT_EQ(fills()[0].first->shape, ui::Shape::roundedRectangle(3));
}

TEST_F(SednikSkeletons, pulseForeverOneSecondEachWayUnlessMotionIsReduced)
{
    show(sednikSkeleton({.width = 50}));
    auto opacity = [this] { return fills().at(0).second.opacity; };
    EXPECT_EQ(opacity(), 1);
    const struct
    {
        double at, opacity;
    } steps[] = {{0.5, 0.75}, {1.0, 0.5}, {1.5, 0.75}, {2.0, 1}, {3.0, 0.5}, {10.25, 1 - 0.5 * 0.12916}};
    for (const auto& s : steps) {
        at(s.at);
        EXPECT_NEAR(opacity(), s.opacity, 1e-3) << s.at;
    }
    EXPECT_TRUE(scene.isAnimating());

    // In its place a still one: the pulse of the one that left stops with it.
    show(sednikSkeleton({.width = 50}).environment<ui::ReduceMotionKey>(true).id("still"));
    EXPECT_FALSE(scene.isAnimating());
    at(elapsed + 0.5);
    EXPECT_EQ(opacity(), 1);
}

using SednikProgressBars = SednikDisplay;

TEST_F(SednikProgressBars, clampTheirValueAndFillThatShareOfTheWidth)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        double value, indicator;
    } cases[] = {{-0.5, 0}, {1.7, 200}, {0.25, 50}, {1, 200}, {nan, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        show(sednikProgress(c.value).id("bar").frame({.width = 200}), QSizeF(300, 100));
        at(elapsed + 1); // past the previous case's animation
        EXPECT_EQ(frame("bar").size(), QSizeF(200, 8));
        const auto f = fills();
        ASSERT_GE(f.size(), 1u);
        EXPECT_EQ(f[0].first->rect, frame("bar"));
        EXPECT_EQ(f[0].first->paint, ui::Paint(palette().primary.opacity(0.2)));
        EXPECT_EQ(f[0].first->shape.kind(), ui::Shape::Kind::capsule);
        const double indicator = f.size() > 1 ? f[1].first->rect.width() : 0;
        EXPECT_EQ(indicator, c.indicator);
        if (f.size() > 1) {
            EXPECT_EQ(f[1].first->paint, ui::Paint(palette().primary));
        }
    }
    EXPECT_EQ(SednikProgress(-3).value, 0);
    EXPECT_EQ(SednikProgress(3).value, 1);
}

TEST_F(SednikProgressBars, easeOutToANewValueOverAFifthOfASecond)
{
    show(sednikProgress(0.25).frame({.width = 200}), QSizeF(300, 100));
    show(sednikProgress(0.75).frame({.width = 200}), QSizeF(300, 100));
    at(0.1);
    const double moving = fills()[1].first->rect.width();
    EXPECT_GT(moving, 100); // ahead of a straight line
    EXPECT_LT(moving, 150);
    at(0.2);
    EXPECT_EQ(fills()[1].first->rect.width(), 150);
}

using SednikAlerts = SednikDisplay;

ui::View alertContent()
{
    return ui::group({sednikAlertTitle("Heads up").id("title"), sednikAlertDescription("Limits reset at noon.")});
}

TEST_F(SednikAlerts, symbolSitsBesideTheColumnOnlyWhenGiven)
{
    show(sednikAlert(alertContent()).id("alert"), QSizeF(400, 200));
    const QRectF alert = frame("alert");
    EXPECT_EQ(alert.width(), 400);
    EXPECT_EQ(frame("title").topLeft(), alert.topLeft() + QPointF(16, 12));
    EXPECT_FALSE(symbol());
    EXPECT_EQ(fillIn(alert), ui::Paint(palette().card));
    EXPECT_EQ(fills()[0].first->shape, ui::Shape::roundedRectangle(9)); // lg
    ASSERT_TRUE(strokeIn(alert));
    EXPECT_EQ(strokeIn(alert)->paint, ui::Paint(palette().border));

    show(sednikAlert(alertContent(), SednikAlertVariant::primary, std::string(SednikIcon::info)).id("alert"),
         QSizeF(400, 200));
    const QRectF title = frame("title");
    ASSERT_TRUE(symbol());
    const QRectF icon = symbol()->frame;
    EXPECT_EQ(icon.size(), QSizeF(16, 16));
    EXPECT_EQ(icon.topLeft(), frame("alert").topLeft() + QPointF(16, 12 + 2));
    EXPECT_EQ(title.left(), icon.right() + 12);
    EXPECT_EQ(title.top(), icon.top() - 2);
    EXPECT_GE(title.height(), 16);
    const auto text = scene.displayList().text("Heads up");
    EXPECT_EQ(text->font.size, 12.5);
    EXPECT_EQ(text->font.weight, FontWeight::medium);
    EXPECT_EQ(text->op->runs[0].kerning, -0.15);
}

TEST_F(SednikAlerts, variantColoursTheSymbolTitleAndDescription)
{
    const SednikPalette light = palette();
    const struct
    {
        std::optional<SednikAlertVariant> variant; // absent: the description alone
        Color title, description;
    } cases[] = {
        {SednikAlertVariant::primary, light.cardForeground, light.mutedForeground},
        {SednikAlertVariant::destructive, light.destructive, light.destructive.opacity(0.9)},
        {std::nullopt, Color(), light.mutedForeground},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variant ? int(*c.variant) : -1);
        if (!c.variant) {
            show(sednikAlertDescription("Limits reset at noon."), QSizeF(400, 200));
        } else {
            show(sednikAlert(alertContent(), *c.variant, std::string(SednikIcon::alertTriangle)), QSizeF(400, 200));
            EXPECT_EQ(scene.displayList().text("Heads up")->paint, ui::Paint(c.title));
            EXPECT_EQ(symbol()->tint, ui::Paint(c.title));
        }
        EXPECT_EQ(scene.displayList().text("Limits reset at noon.")->paint, ui::Paint(c.description));
    }
}

} // namespace
} // namespace tarnwick::design

#include "design/kit/SednikTabs.h"

#include "BoundState.h"
#include "KitProbes.h"
#include "KitScene.h"

#include <string>

namespace tarnwick::design {
namespace {

using Items = std::vector<std::pair<std::string, std::string>>;

const Items threeTabs{{"usage", "Usage"}, {"models", "Models"}, {"days", "Days"}};

class SednikTabsTest : public KitScene
{
protected:
    void showTabs(SednikTabsVariant variant = SednikTabsVariant::solid, Items items = threeTabs, bool disabled = false)
    {
        show(selection.wrap([variant, items](ui::Binding<std::string> b) { return sednikTabs(b, items, variant); })
                 .disabled(disabled));
    }
    // The tab around a label: the label padded 8 on each side, as high as the row offers.
    QRectF tab(const std::string& label, double top, double height)
    {
        const QRectF text = scene.displayList().text(label)->frame;
        return QRectF(text.left() - 8, top, text.width() + 16, height);
    }
    ui::Paint labelPaint(const std::string& label) { return scene.displayList().text(label)->paint; }
    void tap(const std::string& label)
    {
        const QPointF at = scene.displayList().text(label)->frame.center();
        scene.pointerPressed(at);
        scene.pointerReleased(at);
        settle();
    }

    BoundState<std::string> selection{"usage"};
};

TEST_F(SednikTabsTest, solidTabsSitInAMutedBoxWithARaisedSelection)
{
    showTabs();
    const SednikPalette light = palette();
    const QRectF usage = tab("Usage", 3, 30), models = tab("Models", 3, 30), days = tab("Days", 3, 30);
    EXPECT_DOUBLE_EQ(models.left(), usage.right()); // no spacing
    EXPECT_DOUBLE_EQ(days.left(), models.right());
    EXPECT_DOUBLE_EQ(usage.left(), 3);
    EXPECT_EQ(scene.size(), QSizeF(days.right() + 3, 36)); // exactly as wide as its tabs

    ASSERT_EQ(fills().size(), 2u);
    const auto [box, boxDrawn] = fills()[0];
    EXPECT_EQ(box->paint, ui::Paint(light.muted));
    EXPECT_EQ(box->shape, ui::Shape::roundedRectangle(9)); // the theme's large radius
    EXPECT_EQ(box->rect, QRectF(QPointF(0, 0), scene.size()));
    const auto [indicator, indicatorDrawn] = fills()[1];
    EXPECT_EQ(indicator->paint, ui::Paint(light.background));
    EXPECT_EQ(indicator->shape, ui::Shape::roundedRectangle(7)); // the medium radius
    EXPECT_EQ(indicatorDrawn.bounds, usage);
    EXPECT_TRUE(castsShadow(indicatorDrawn, {Color::black(0.1), 1.5, 0, 1}));

    EXPECT_EQ(labelPaint("Usage"), ui::Paint(light.foreground));
    EXPECT_EQ(labelPaint("Models"), ui::Paint(light.foreground.opacity(0.6)));
    EXPECT_EQ(labelPaint("Days"), ui::Paint(light.foreground.opacity(0.6)));
    const auto font = scene.displayList().text("Models")->font;
    EXPECT_EQ(font.size, 12.5);
    EXPECT_EQ(font.weight, FontWeight::medium);
}

TEST_F(SednikTabsTest, lineTabsUnderlineTheSelectionAlongTheBottomEdge)
{
    selection = BoundState<std::string>("models");
    showTabs(SednikTabsVariant::line);
    const QRectF usage = tab("Usage", 0, 36), models = tab("Models", 0, 36), days = tab("Days", 0, 36);
    EXPECT_DOUBLE_EQ(usage.left(), 0);
    EXPECT_DOUBLE_EQ(models.left(), usage.right() + 4);
    EXPECT_DOUBLE_EQ(days.left(), models.right() + 4);
    EXPECT_EQ(scene.size(), QSizeF(days.right(), 36));

    ASSERT_EQ(fills().size(), 1u); // no box
    EXPECT_EQ(fills()[0].first->paint, ui::Paint(palette().foreground));
    EXPECT_EQ(fills()[0].first->shape, ui::Shape::rectangle());
    EXPECT_EQ(fills()[0].second.bounds, QRectF(models.left(), 34, models.width(), 2));
}

TEST_F(SednikTabsTest, choosingATabSlidesTheIndicatorOverEighteenHundredths)
{
    showTabs();
    const QRectF usage = tab("Usage", 3, 30), days = tab("Days", 3, 30);
    tap("Days");
    EXPECT_EQ(selection.get(), "days");
    EXPECT_EQ(selection.writes, 1);

    at(0.09);
    ASSERT_EQ(fills().size(), 2u); // one indicator, moving: never two fading
    const QRectF moving = fills()[1].second.bounds;
    EXPECT_GT(progress(usage.left(), days.left(), moving.left()), 0.5);
    EXPECT_LT(moving.left(), days.left());
    EXPECT_GT(progress(usage.width(), days.width(), moving.width()), 0.5);
    const double daysAlpha = labelPaint("Days").color()->alpha;
    EXPECT_GT(daysAlpha, palette().foreground.alpha * 0.6);
    EXPECT_LT(daysAlpha, palette().foreground.alpha);
    at(0.18);
    EXPECT_FALSE(scene.isAnimating());
    EXPECT_EQ(fills()[1].second.bounds, days);
    EXPECT_EQ(labelPaint("Days"), ui::Paint(palette().foreground));
    EXPECT_EQ(labelPaint("Usage"), ui::Paint(palette().foreground.opacity(0.6)));
}

TEST_F(SednikTabsTest, choosingTheSelectedTabWritesItAgainAndNothingMoves)
{
    showTabs();
    const QRectF before = fills()[1].second.bounds;
    tap("Usage");
    EXPECT_EQ(selection.writes, 1);
    EXPECT_EQ(selection.get(), "usage");
    EXPECT_FALSE(scene.isAnimating());
    EXPECT_EQ(fills()[1].second.bounds, before);
}

TEST_F(SednikTabsTest, aSelectionOfNoItemDrawsNoIndicator)
{
    selection = BoundState<std::string>("settings");
    showTabs();
    ASSERT_EQ(fills().size(), 1u);
    EXPECT_EQ(fills()[0].first->paint, ui::Paint(palette().muted));
    for (const char* label : {"Usage", "Models", "Days"})
        EXPECT_EQ(labelPaint(label), ui::Paint(palette().foreground.opacity(0.6))) << label;
}

TEST_F(SednikTabsTest, anEmptyListDrawsOnlyTheContainer)
{
    showTabs(SednikTabsVariant::solid, {});
    EXPECT_EQ(scene.size(), QSizeF(6, 36));
    ASSERT_EQ(fills().size(), 1u);
    EXPECT_EQ(fills()[0].first->rect, QRectF(0, 0, 6, 36));
    EXPECT_EQ(fills()[0].first->paint, ui::Paint(palette().muted));

    showTabs(SednikTabsVariant::line, {});
    EXPECT_EQ(scene.size(), QSizeF(0, 36));
    EXPECT_TRUE(scene.displayList().drawn().empty());
}

TEST_F(SednikTabsTest, aDisabledEnvironmentDimsNothingAndTheTabsTakeNoTaps)
{
    showTabs(SednikTabsVariant::solid, threeTabs, true);
    for (const auto& item : scene.displayList().drawn())
        EXPECT_EQ(item.opacity, 1);
    tap("Days");
    EXPECT_EQ(selection.writes, 0);
    EXPECT_EQ(selection.get(), "usage");
}

TEST_F(SednikTabsTest, aPressedTabDimsItsLabel)
{
    showTabs();
    const QPointF centre = scene.displayList().text("Models")->frame.center();
    scene.pointerPressed(centre);
    settle();
    EXPECT_DOUBLE_EQ(scene.displayList().text("Models")->opacity, 0.7);
    scene.pointerReleased(centre);
    settle();
    at(0.18); // the release also chose the tab, whose change animates
    EXPECT_DOUBLE_EQ(scene.displayList().text("Models")->opacity, 1);
    EXPECT_EQ(selection.get(), "models");
}

} // namespace
} // namespace tarnwick::design

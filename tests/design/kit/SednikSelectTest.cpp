#include "design/kit/SednikSelect.h"

#include "FloatingPanels.h"
#include "KitScene.h"
#include "ui/Transaction.h"

namespace tarnwick::design {
namespace {

using Select = SednikSelect<int>;

struct SelectSetup
{
    std::optional<double> width;
    bool startsOpen = false;
    bool isCompact = false;
    SednikOverlayEdge edge = SednikOverlayEdge::bottom;
    std::vector<Select::Option> options{{1, "Daily"}, {2, "Weekly"}, {3, "Monthly"}};
    bool disabled = false;
};

class SednikSelects : public KitScene
{
protected:
    // The select's trigger at (100, 200) in a 600 × 400 root; the selection is this fixture's.
    ui::View root(const SelectSetup& s)
    {
        ui::Binding<std::optional<int>> binding([this] { return selection; },
                                                [this](std::optional<int> value) {
                                                    selection = value;
                                                    scene.invalidate();
                                                });
        auto select =
            sednikSelect("Pick a period", binding, s.options,
                         {.width = s.width, .startsOpen = s.startsOpen, .isCompact = s.isCompact, .edge = s.edge})
                .id("select");
        return ui::zstack({.alignment = ui::Alignment::topLeading},
                          {ui::color(Color{0.5, 0.5, 0.5, 0.5}),
                           select.padding({.top = 200, .leading = 100}).disabled(s.disabled)})
            .frame({.width = 600, .height = 400});
    }
    QRectF trigger() { return *scene.frameOf("select"); }
    std::optional<QRectF> list() { return floatingPanel(scene.displayList(), palette()); }
    void tap(QPointF point)
    {
        scene.pointerPressed(point);
        scene.pointerReleased(point);
        settle();
        at(elapsed + 1); // past any animation
    }
    const ui::StrokeOp* border()
    {
        const auto all = strokes();
        return all.empty() ? nullptr : all.front().first;
    }

    std::optional<int> selection;
};

TEST_F(SednikSelects, panelHeightIsThirtyPointsARowPlusTen)
{
    EXPECT_EQ(Select::panelHeight(0), 10);
    EXPECT_EQ(Select::panelHeight(1), 40);
    EXPECT_EQ(Select::panelHeight(5), 160);
}

TEST_F(SednikSelects, placeholderUntilAnOptionIsPickedThenItsLabelAndCheck)
{
    const SednikPalette p = palette();
    for (std::optional<int> initial : {std::optional<int>(), std::optional<int>(7)}) {
        SCOPED_TRACE(initial.value_or(0));
        selection = initial;
        show(root({}));
        EXPECT_EQ(scene.displayList().text("Pick a period")->paint, ui::Paint(p.mutedForeground));
        EXPECT_FALSE(list());
    }
    tap(trigger().center());
    ASSERT_TRUE(list());
    EXPECT_TRUE(scene.displayList().drawnOf<ui::SymbolOp>().size() == 1); // the chevron; no row is checked
    tap(scene.displayList().text("Weekly")->frame.center());
    EXPECT_EQ(selection, 2);
    EXPECT_FALSE(list());
    EXPECT_FALSE(scene.displayList().text("Pick a period"));
    EXPECT_EQ(scene.displayList().text("Weekly")->paint, ui::Paint(p.foreground));

    tap(trigger().center());
    const auto symbols = scene.displayList().drawnOf<ui::SymbolOp>();
    ASSERT_EQ(symbols.size(), 2u);
    EXPECT_EQ(symbols[0].first->name, "chevron.down");
    EXPECT_EQ(symbols[0].first->tint, ui::Paint(p.mutedForeground.opacity(0.8)));
    EXPECT_EQ(symbols[1].first->name, "checkmark");
    // The check sits on the row of the chosen option, the second one.
    const auto rows = scene.displayList().texts();
    const auto weekly = std::find_if(rows.begin() + 1, rows.end(), [](const auto& t) { return t.text == "Weekly"; });
    ASSERT_NE(weekly, rows.end());
    EXPECT_NEAR(symbols[1].first->frame.center().y(), weekly->frame.center().y(), 1);
}

TEST_F(SednikSelects, theTriggerOpensAndClosesTheListWithAnEaseOutAndRingsWhileOpen)
{
    const SednikPalette p = palette();
    show(root({}));
    EXPECT_EQ(border()->paint, ui::Paint(p.input));
    scene.pointerPressed(trigger().center());
    scene.pointerReleased(trigger().center());
    settle();
    at(0.06); // half-way through the 0.12-second ease-out
    ASSERT_TRUE(list());
    const double opening = scene.displayList().text("Daily")->opacity;
    EXPECT_GT(opening, 0.5);
    EXPECT_LT(opening, 1);
    at(0.12);
    EXPECT_EQ(scene.displayList().text("Daily")->opacity, 1);
    EXPECT_EQ(border()->paint, ui::Paint(p.ring));

    tap(trigger().center());
    EXPECT_FALSE(list());
    EXPECT_EQ(border()->paint, ui::Paint(p.input));

    // A tap outside the list closes it without choosing.
    tap(trigger().center());
    tap(list()->bottomRight() + QPointF(20, 20));
    EXPECT_FALSE(list());
    EXPECT_FALSE(selection);
}

TEST_F(SednikSelects, openingOnTheTopEdgePlacesTheListAboveTheTrigger)
{
    show(root({.startsOpen = true, .edge = SednikOverlayEdge::top}));
    ASSERT_TRUE(list());
    EXPECT_EQ(list()->top(), trigger().top() - 104);
    show(root({.startsOpen = true}));
    EXPECT_EQ(list()->top(), trigger().bottom() + 4);
}

TEST_F(SednikSelects, widthSetsTheTriggerAndTheListsMinimum)
{
    show(root({.startsOpen = true}));
    const auto placeholder = scene.displayList().text("Pick a period")->frame;
    // Padding 12, text, spacing 8, spacer 8, spacing 8, chevron 16, padding 12.
    EXPECT_NEAR(trigger().width(), 12 + placeholder.width() + 8 + 8 + 8 + 16 + 12, 1e-9);
    EXPECT_EQ(list()->width(), 180);

    show(root({.width = 240.0, .startsOpen = true}));
    EXPECT_EQ(trigger().width(), 240);
    EXPECT_EQ(list()->width(), 240);
}

TEST_F(SednikSelects, compactAndRegularSizes)
{
    const struct
    {
        bool isCompact;
        double height, fontSize, padding;
    } cases[] = {{true, 28, 11, 8}, {false, 36, 12.5, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.isCompact);
        show(root({.isCompact = c.isCompact}));
        const auto text = scene.displayList().text("Pick a period");
        EXPECT_EQ(trigger().height(), c.height);
        EXPECT_EQ(text->font.size, c.fontSize);
        EXPECT_EQ(text->font.weight, FontWeight::regular);
        EXPECT_EQ(text->frame.left() - trigger().left(), c.padding);
    }
}

TEST_F(SednikSelects, triggerColoursFollowTheScheme)
{
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(int(scheme));
        const SednikPalette p = palette(scheme);
        show(root({}), std::nullopt, scheme);
        const auto all = fills();
        const QRectF frame = trigger();
        const auto fill = std::find_if(all.begin(), all.end(), [&](const auto& f) { return f.second.bounds == frame; });
        ASSERT_NE(fill, all.end());
        EXPECT_EQ(fill->first->paint, ui::Paint(scheme == ColorScheme::dark ? p.input.opacity(0.3) : p.background));
        EXPECT_EQ(fill->first->shape, ui::Shape::roundedRectangle(7));
    }
}

TEST_F(SednikSelects, disabledSelectIsDimmedAndDoesNotOpen)
{
    show(root({.disabled = true}));
    EXPECT_DOUBLE_EQ(scene.displayList().text("Pick a period")->opacity, 0.5);
    tap(trigger().center());
    EXPECT_FALSE(list());
}

TEST_F(SednikSelects, optionsWithTheSameLabelAreAllListedAndTheValueDecides)
{
    selection = 20;
    show(root({.startsOpen = true, .options = {{10, "Same"}, {20, "Same"}, {30, "Other"}}}));
    std::vector<QRectF> same;
    for (const auto& t : scene.displayList().texts())
        if (t.text == "Same")
            same.push_back(t.frame);
    ASSERT_EQ(same.size(), 3u); // the trigger and two rows
    const auto check = scene.displayList().drawnOf<ui::SymbolOp>().back().first;
    EXPECT_EQ(check->name, "checkmark");
    EXPECT_NEAR(check->frame.center().y(), same[2].center().y(), 1);
    tap(same[1].center());
    EXPECT_EQ(selection, 10);
}

} // namespace
} // namespace tarnwick::design

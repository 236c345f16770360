#include "design/kit/SednikOverlay.h"

#include "BoundState.h"
#include "FloatingPanels.h"
#include "KitScene.h"
#include "design/kit/SednikDropdownMenu.h"
#include "design/kit/SednikMenuItem.h"
#include "design/kit/SednikPopover.h"
#include "design/kit/SednikSelect.h"
#include "ui/Transaction.h"

namespace tarnwick::design {
namespace {

struct Presented
{
    bool trigger = true;
    bool open = true;
    SednikOverlayOptions options;
    double contentWidth = 288;
};

class SednikOverlays : public KitScene
{
protected:
    // A 80 × 28 trigger at (100, 40) in a 400 × 300 root, presenting a panel of the given width.
    ui::View root(const Presented& p)
    {
        const auto panel = ui::color(Color::black())
                               .frame({.width = p.contentWidth, .height = 130})
                               .onTapGesture([this] { ++panelTaps; })
                               .id("panel");
        const auto trigger = ui::color(Color::white())
                                 .frame({.width = 80, .height = 28})
                                 .apply(sednikOverlay, p.open, p.options, [panel] { return panel; });
        return ui::zstack({.alignment = ui::Alignment::topLeading},
                          {ui::color(Color::white(0.5)).onTapGesture([this] { ++rootTaps; }),
                           ui::when(p.trigger, trigger.offset(0, 0).padding({.top = 40, .leading = 100}))})
            .frame({.width = 400, .height = 300});
    }

    int rootTaps = 0;
    int panelTaps = 0;
};

TEST_F(SednikOverlays, placesTheContentBesideTheAnchor)
{
    using A = ui::HorizontalAlignment;
    const struct
    {
        SednikOverlayOptions options;
        QPointF topLeft;
    } cases[] = {
        {{SednikOverlayEdge::bottom, A::leading, 4, std::nullopt}, {100, 72}},
        {{SednikOverlayEdge::bottom, A::trailing, 4, std::nullopt}, {-108, 72}},
        {{SednikOverlayEdge::bottom, A::center, 4, std::nullopt}, {-4, 72}},
        {{SednikOverlayEdge::top, A::leading, 4, 130.0}, {100, -94}},
        {{SednikOverlayEdge::top, A::leading, 4, std::nullopt}, {100, 36}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.topLeft.x() * 1000 + c.topLeft.y());
        show(root({true, true, c.options}));
        EXPECT_EQ(scene.frameOf("panel")->topLeft(), c.topLeft);
    }
    EXPECT_EQ(sednikOverlayOrigin({0, {}, SednikOverlayEdge::top, A::leading, 4, 130.0, {}}, QRectF(100, 40, 80, 28),
                                  QSizeF(50, 130)),
              QPointF(100, -94));
}

TEST_F(SednikOverlays, emptyLayerLetsEveryClickThrough)
{
    show(root({true, false, {}}));
    EXPECT_FALSE(scene.frameOf("panel"));
    scene.pointerPressed({150, 100});
    scene.pointerReleased({150, 100});
    EXPECT_EQ(rootTaps, 1);
}

TEST_F(SednikOverlays, itemsDrawAboveTheContentAndTakeInputThere)
{
    show(root({true, true, {}}));
    const auto drawn = scene.displayList().drawn();
    // The panel is the last thing drawn.
    EXPECT_EQ(drawn.back().bounds, QRectF(100, 72, 288, 130));
    scene.pointerPressed({150, 100});
    scene.pointerReleased({150, 100});
    EXPECT_EQ(panelTaps, 1);
    EXPECT_EQ(rootTaps, 0);
    scene.pointerPressed({20, 250});
    scene.pointerReleased({20, 250});
    EXPECT_EQ(rootTaps, 1);
}

TEST_F(SednikOverlays, laterPresentersDrawOnTopAndRemovedPresentersTakeTheirItems)
{
    auto presenter = [](const char* key, double x, Color color) {
        return ui::color(Color::white())
            .frame({.width = 20, .height = 20})
            .apply(sednikOverlay, true, SednikOverlayOptions{},
                   [=] { return ui::color(color).frame({.width = 50, .height = 50}).id(key); })
            .padding({.leading = x});
    };
    show(ui::vstack({.alignment = ui::HorizontalAlignment::leading},
                    {presenter("first", 0, Color::black()), presenter("second", 10, Color{1, 0, 0, 1})}));
    const auto drawn = scene.displayList().drawnOf<ui::FillOp>();
    ASSERT_GE(drawn.size(), 2u);
    EXPECT_EQ(drawn[drawn.size() - 2].first->paint, ui::Paint(Color::black()));
    EXPECT_EQ(drawn.back().first->paint, ui::Paint(Color{1, 0, 0, 1}));

    show(root({false, true, {}}));
    EXPECT_FALSE(scene.frameOf("panel"));
}

TEST_F(SednikOverlays, itemContentKeepsItsStateWhileThePresenterIsRebuilt)
{
    std::optional<ui::Binding<int>> counter;
    auto build = [&](int model) {
        return ui::text("trigger " + std::to_string(model)).apply(sednikOverlay, true, SednikOverlayOptions{}, [&] {
            return ui::component([&](ui::Context& c) {
                counter = c.state(0);
                return ui::text("count " + std::to_string(counter->get()));
            });
        });
    };
    show(build(1));
    counter->set(3);
    settle();
    show(build(2));
    EXPECT_TRUE(scene.displayList().text("count 3"));
}

TEST_F(SednikOverlays, dismissCatcherCoversRightAndBelowThePanel)
{
    int dismissed = 0;
    const auto panel = ui::color(Color::black())
                           .frame({.width = 100, .height = 60})
                           .onTapGesture([this] { ++panelTaps; })
                           .background(sednikDismissCatcher([&] { ++dismissed; }), ui::Alignment::topLeading);
    show(ui::color(Color::white())
             .frame({.width = 40, .height = 20})
             .apply(sednikOverlay, true, SednikOverlayOptions{}, [panel] { return panel.id("panel"); })
             .padding(50)
             .frame({.width = 600, .height = 600}));
    const QRectF p = *scene.frameOf("panel");
    EXPECT_EQ(p.size(), QSizeF(100, 60)); // the catcher takes no part in the size
    auto tap = [&](QPointF at) {
        scene.pointerPressed(at);
        scene.pointerReleased(at);
    };
    tap(p.center());
    EXPECT_EQ(panelTaps, 1);
    EXPECT_EQ(dismissed, 0);
    tap(p.bottomRight() + QPointF(200, 200));
    EXPECT_EQ(dismissed, 1);
    tap(p.topLeft() - QPointF(5, 5));
    EXPECT_EQ(dismissed, 1);
}

// The kit's floating panels enter and leave with a scale from 0.95 about the panel's top centre
// combined with a fade, over the 0.12-second ease-out of the change that opens or closes them.
class SednikOverlayTransitions : public KitScene
{
protected:
    // The panel as drawn: its bounds under the transition's transform, and its opacity.
    std::optional<ui::DrawnItem> drawnPanel()
    {
        const auto found = floatingPanel(scene.displayList(), palette());
        if (!found)
            return std::nullopt;
        for (const auto& [fill, drawn] : fills())
            if (drawn.bounds == *found)
                return drawn;
        return std::nullopt;
    }
    void tap(QPointF point)
    {
        scene.pointerPressed(point);
        scene.pointerReleased(point);
        settle();
    }
    // The trigger is drawn once, as it is, while its panel comes and goes.
    void expectTheTriggerUntouched()
    {
        const QRectF trigger = *scene.frameOf("trigger");
        std::vector<double> opacities;
        for (const auto& [fill, drawn] : fills())
            if (drawn.bounds == trigger)
                opacities.push_back(drawn.opacity);
        EXPECT_EQ(opacities, std::vector<double>{1});
    }
    // A panel drawn part-way through its transition is the open panel scaled about its top centre,
    // by as much as it is faded.
    static void expectScaledAboutTheTopCentre(const QRectF& drawn, double opacity, const QRectF& open)
    {
        const double scale = drawn.width() / open.width();
        EXPECT_GT(scale, 0.95);
        EXPECT_LT(scale, 1);
        EXPECT_GT(opacity, 0);
        EXPECT_LT(opacity, 1);
        EXPECT_NEAR(scale, 0.95 + 0.05 * opacity, 1e-9);
        EXPECT_NEAR(drawn.height(), open.height() * scale, 1e-9);
        EXPECT_NEAR(drawn.top(), open.top(), 1e-9);
        EXPECT_NEAR(drawn.center().x(), open.center().x(), 1e-9);
    }
};

TEST_F(SednikOverlayTransitions, panelsScaleFromTheirTopCentreAsTheyOpenAndClose)
{
    // The caller's trigger opens the popover and the menu as a caller would: a button setting the
    // flag inside the kit's 0.12-second ease-out. The select opens from its own trigger.
    auto opener = [](ui::Binding<bool> flag) {
        return ui::button([flag] { ui::withAnimation(ui::Animation::easeOut(0.12), [&] { flag.set(true); }); },
                          ui::color(Color{0.2, 0.4, 0.6, 1}).frame({.width = 80, .height = 28}).id("trigger"));
    };
    const struct
    {
        const char* name;
        std::function<ui::View(BoundState<bool>&)> build;
    } cases[] = {
        {"popover",
         [&](BoundState<bool>& flag) {
             return flag.wrap([&](ui::Binding<bool> isPresented) {
                 return sednikPopover(isPresented, opener(isPresented), ui::text("Free content inside the popover"));
             });
         }},
        {"dropdown menu",
         [&](BoundState<bool>& flag) {
             return flag.wrap([&](ui::Binding<bool> isPresented) {
                 return sednikDropdownMenu(isPresented, opener(isPresented),
                                           ui::group({sednikMenuItem("Copy", [] {}), sednikMenuItem("Paste", [] {})}));
             });
         }},
        {"select",
         [](BoundState<bool>&) {
             return sednikSelect<int>("Pick a period", ui::Binding<std::optional<int>>::constant(std::nullopt),
                                      {{1, "Daily"}, {2, "Weekly"}}, {.width = 240.0})
                 .id("trigger");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BoundState<bool> flag(false);
        show(ui::zstack({.alignment = ui::Alignment::topLeading},
                        {ui::color(Color{0.5, 0.5, 0.5, 0.5}), c.build(flag).padding({.top = 60, .leading = 150})})
                 .frame({.width = 700, .height = 400}));
        EXPECT_FALSE(drawnPanel());
        const double start = elapsed;

        tap(scene.frameOf("trigger")->center());
        at(start + 0.06);
        const auto opening = drawnPanel();
        ASSERT_TRUE(opening);
        expectTheTriggerUntouched();
        const QRectF openingBounds = opening->bounds;
        const double openingOpacity = opening->opacity;
        at(start + 0.5);
        ASSERT_TRUE(drawnPanel());
        const QRectF open = drawnPanel()->bounds;
        EXPECT_EQ(drawnPanel()->opacity, 1);
        EXPECT_EQ(open.top(), scene.frameOf("trigger")->bottom() + 4);
        {
            SCOPED_TRACE("opening");
            expectScaledAboutTheTopCentre(openingBounds, openingOpacity, open);
        }

        tap(open.bottomRight() + QPointF(40, 40)); // the dismiss catcher
        at(start + 0.56);
        {
            SCOPED_TRACE("closing");
            const auto closing = drawnPanel();
            ASSERT_TRUE(closing);
            expectScaledAboutTheTopCentre(closing->bounds, closing->opacity, open);
            expectTheTriggerUntouched();
        }
        at(start + 1);
        EXPECT_FALSE(drawnPanel());
    }
}

} // namespace
} // namespace tarnwick::design

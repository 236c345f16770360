#pragma once

// A scene for kit tests: the application's theme at the root, a fake clock, and helpers that find
// what was drawn.
#include "../../ui/TestApplication.h"
#include "../../ui/UiPrinters.h"
#include "design/TarnwickStyle.h"
#include "design/kit/SednikRoot.h"
#include "fakes/FakeClock.h"
#include "ui/Scene.h"
#include "ui/Views.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace tarnwick::design {

class KitScene : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ui::testApplication(); }

    void show(const ui::View& view, std::optional<QSizeF> container = std::nullopt,
              ColorScheme scheme = ColorScheme::light)
    {
        scene.setEnvironment(ui::Environment().with<ui::ColorSchemeKey>(scheme));
        scene.setContent(sednikTheme(view, TarnwickStyle::theme()));
        if (container)
            scene.setContainerSize(*container);
        else
            scene.setProposal(ui::ProposedSize::unspecified());
        settle();
    }
    void settle()
    {
        for (int i = 0; i < 5 && scene.needsUpdate(); ++i)
            scene.update();
    }
    void at(double seconds)
    {
        clock.advance(seconds - elapsed);
        elapsed = seconds;
        scene.advance();
    }
    SednikPalette palette(ColorScheme scheme = ColorScheme::light) const
    {
        return TarnwickStyle::theme().palette(scheme);
    }
    std::vector<std::pair<const ui::FillOp*, ui::DrawnItem>> fills()
    {
        return scene.displayList().drawnOf<ui::FillOp>();
    }
    std::vector<std::pair<const ui::StrokeOp*, ui::DrawnItem>> strokes()
    {
        return scene.displayList().drawnOf<ui::StrokeOp>();
    }

    testing::FakeClock clock;
    double elapsed = 0;
    ui::Scene scene{ui::Scene::Options{&clock, false}};
};

} // namespace tarnwick::design

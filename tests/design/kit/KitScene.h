#pragma once

// A scene for kit tests: the shared harness, and helpers that find what was drawn.
#include "../../ui/TestApplication.h"
#include "../../ui/UiPrinters.h"
#include "design/TarnwickStyle.h"
#include "fakes/SceneHarness.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace tarnwick::design {

class KitScene : public ::testing::Test, protected tarnwick::testing::SceneHarness
{
protected:
    static void SetUpTestSuite() { ui::testApplication(); }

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
};

} // namespace tarnwick::design

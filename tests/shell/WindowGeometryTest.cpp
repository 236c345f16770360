#include "shell/WindowGeometry.h"

#include <gtest/gtest.h>
#include <optional>

namespace tarnwick::app {
namespace {

TEST(WindowGeometry, panelFrameFollowsTheClickAndStaysOnTheScreen)
{
    const struct
    {
        const char* name;
        QPointF click;
        QRectF area;
        QSizeF size;
        QRectF frame;
        bool upward;
    } cases[] = {
        // A top panel strip 32 high on a 1920 × 1080 screen.
        {"top tray, centred", {1000, 16}, {0, 32, 1920, 1048}, {372, 400}, {814, 39, 372, 400}, false},
        {"top tray, right edge", {1910, 16}, {0, 32, 1920, 1048}, {372, 400}, {1540, 39, 372, 400}, false},
        {"top tray, left edge", {5, 16}, {0, 32, 1920, 1048}, {372, 400}, {8, 39, 372, 400}, false},
        // The panel would run off the bottom: its bottom stays 8 inside.
        {"top tray, short screen", {1000, 16}, {0, 32, 1920, 400}, {372, 420}, {814, 4, 372, 420}, false},
        // A bottom strip 40 high: the panel opens upwards, its bottom 7 above the strip.
        {"bottom tray", {1000, 1060}, {0, 0, 1920, 1040}, {372, 400}, {814, 633, 372, 400}, true},
        {"bottom tray, tall panel", {1000, 1060}, {0, 0, 1920, 600}, {372, 700}, {814, 8, 372, 700}, true},
        // Narrower than the panel: the right margin wins.
        {"narrow screen", {150, 10}, {0, 24, 300, 600}, {372, 300}, {-80, 31, 372, 300}, false},
        // A second screen to the right of the first.
        {"second screen", {3800, 12}, {1920, 24, 1920, 1056}, {372, 300}, {3460, 31, 372, 300}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto placement = panelFrame(c.click, c.area, c.size);
        EXPECT_EQ(placement.frame, c.frame);
        EXPECT_EQ(placement.opensUpward, c.upward);
        // The slide-in starts 9 points back towards the tray.
        EXPECT_EQ(placement.entranceFrame(), c.frame.translated(0, c.upward ? 9 : -9));
    }
}

TEST(WindowGeometry, panelHeightIsClampedAndResizesKeepTheEdgeAwayFromTheTray)
{
    const struct
    {
        double wanted;
        std::optional<double> height;
    } clamps[] = {
        {1000, 700}, {700, 700}, {450, 450}, {220, 220}, {100, 220}, {-5, 220}, {NAN, std::nullopt}, {INFINITY, 700},
    };
    for (const auto& c : clamps) {
        SCOPED_TRACE(c.wanted);
        EXPECT_EQ(clampedPanelHeight(c.wanted), c.height);
    }
    const QRectF frame(100, 40, 372, 300);
    EXPECT_EQ(resizedPanelFrame(frame, 500, false), QRectF(100, 40, 372, 500));
    EXPECT_EQ(resizedPanelFrame(frame, 500, true), QRectF(100, -160, 372, 500));
}

TEST(WindowGeometry, dashboardSizeFitsTheScreen)
{
    const struct
    {
        std::optional<QRectF> area;
        QSizeF content;
        QSizeF minimum;
    } cases[] = {
        {QRectF(0, 0, 1440, 875), {1140, 780}, {980, 640}},
        {QRectF(0, 0, 1280, 775), {1140, 735}, {980, 640}},
        {std::nullopt, {1140, 760}, {980, 640}},
        // Smaller than the usual minimum: the minimum is the first size.
        {QRectF(0, 0, 1024, 743), {964, 703}, {964, 640}},
        // Tiny or empty areas still give a window of at least one point.
        {QRectF(0, 0, 40, 30), {1, 1}, {1, 1}},
        {QRectF(), {1, 1}, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area ? c.area->width() : -1);
        EXPECT_EQ(dashboardContentSize(c.area), c.content);
        EXPECT_EQ(dashboardMinimumSize(c.content), c.minimum);
    }
}

} // namespace
} // namespace tarnwick::app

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

// A click on a panel strip is where the panel goes; without a usable one (a host's overflow popup
// in mid-screen, or no click before a second start) the work area's struts tell the tray's edge.
TEST(WindowGeometry, withoutAUsableClickThePanelGoesToTheEdgeThatHoldsTheTray)
{
    const QRectF screen(0, 0, 1920, 1080);
    const QRectF bottomStrip(0, 0, 1920, 1036);
    const QRectF topStrip(0, 32, 1920, 1048);
    const QRectF bothStrips(0, 32, 1920, 1004);
    const struct
    {
        const char* name;
        std::optional<QPointF> click;
        QRectF area;
        QPointF anchor;
        bool upward;
        double trayEdge; // the frame's edge next to the tray: 7 points off the strip, or off the click
    } cases[] = {
        {"a click on a bottom strip", QPointF(1700, 1058), bottomStrip, {1700, 1058}, true, 1029},
        {"a click on a top strip", QPointF(1700, 16), topStrip, {1700, 16}, false, 39},
        {"a click just inside the area's edge", QPointF(1700, 1010), bottomStrip, {1700, 1010}, true, 1003},
        {"an overflow popup above a bottom strip", QPointF(1700, 663), bottomStrip, {1700, 1036}, true, 1029},
        {"an overflow popup below a top strip", QPointF(1700, 420), topStrip, {1700, 32}, false, 39},
        {"an overflow popup in the lower half, strips at both edges", QPointF(1700, 700), bothStrips, {1700, 1036},
         true, 1029},
        {"an overflow popup in the upper half, no strip", QPointF(1700, 300), screen, {1700, 0}, false, 7},
        {"no click, a bottom strip", std::nullopt, bottomStrip, {1726, 1036}, true, 1029},
        {"no click, a top strip", std::nullopt, topStrip, {1726, 32}, false, 39},
        {"no click, no strip", std::nullopt, screen, {1726, 0}, false, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPointF anchor = trayAnchor(c.click, screen, c.area);
        EXPECT_EQ(anchor, c.anchor);
        const auto placement = panelFrame(anchor, c.area, {372, 400});
        EXPECT_EQ(placement.opensUpward, c.upward);
        EXPECT_EQ(c.upward ? placement.frame.bottom() : placement.frame.top(), c.trayEdge);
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

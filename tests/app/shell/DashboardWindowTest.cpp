#include "app/shell/DashboardWindow.h"

#include "app/AppModelFakes.h"
#include "ui/TestApplication.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace tarnwick::app {
namespace {

TEST(DashboardWindow, theTopBarsItemsLieOverTheContent)
{
    ui::testApplication();
    testing::ModelFixture fixture;
    const auto model = fixture.makeModel();
    DashboardWindow window(model, {1140, 780});
    window.show();
    for (const QSize size : {QSize(1140, 780), QSize(1400, 900)}) {
        SCOPED_TRACE(size.width());
        window.resize(size);
        // The items' hosts lay out their content one turn later, then ask the window to place them.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        // The view reaches the window's top edge; the items sit in its first 58 points.
        EXPECT_EQ(window.content().geometry(), window.rect());
        const QRect chips = window.chips().geometry();
        const QRect controls = window.controls().geometry();
        EXPECT_EQ(chips.left(), DashboardWindow::topBarInset);
        EXPECT_EQ(controls.left() + controls.width(), size.width() - DashboardWindow::topBarInset);
        for (const QRect& item : {chips, controls}) {
            EXPECT_GT(item.width(), 0) << (item == chips ? "chips" : "controls");
            EXPECT_NEAR(item.center().y(), DashboardWindow::topBarHeight / 2, 1);
        }
        EXPECT_LT(chips.right(), controls.left());
    }
}

} // namespace
} // namespace tarnwick::app

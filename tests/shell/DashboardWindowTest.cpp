#include "shell/DashboardWindow.h"

#include "fakes/AppModelFakes.h"
#include "ui/TestApplication.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QImage>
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

TEST(DashboardWindow, readsAsAWindowNamedByItsTitle)
{
    ui::testApplication();
    testing::ModelFixture fixture;
    DashboardWindow window(fixture.makeModel(), {1140, 780});
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&window);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Window);
    EXPECT_EQ(face->text(QAccessible::Name), "Tarnwick");
    // Taskbars show the program's own icon for it.
    EXPECT_FALSE(window.windowIcon().pixmap(32).isNull());
    // Other widgets keep their usual interfaces.
    QWidget plain;
    EXPECT_NE(QAccessible::queryAccessibleInterface(&plain)->role(), QAccessible::Window);
}

// The top bar's items are child widgets painted into the window at their offset; drawn layers
// (the sync button's outline and shadow) land there as well, not only in a grab of the item alone.
TEST(DashboardWindow, theSyncButtonIsDrawnInTheWindow)
{
    ui::testApplication();
    testing::ModelFixture fixture;
    const auto model = fixture.makeModel();
    DashboardWindow window(model, {1140, 780});
    window.setAppearance(design::ColorScheme::light, true);
    window.show();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    const QRect controls = window.controls().geometry();
    ASSERT_GT(controls.width(), 120);
    const QImage alone = window.controls().grab().toImage();
    const QImage inWindow = window.grab().toImage();
    const auto darkPixels = [](const QImage& image, QRect area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += qAlpha(image.pixel(x, y)) > 200 && qGray(image.pixel(x, y)) < 100 ? 1 : 0;
        return count;
    };
    // The last 80 pixels of the controls: the sync button's icon and "Sync".
    const QRect syncArea(controls.width() - 80, 0, 80, controls.height());
    const int drawnAlone = darkPixels(alone, syncArea.adjusted(0, 0, -1, -1));
    ASSERT_GT(drawnAlone, 20);
    EXPECT_EQ(darkPixels(inWindow, syncArea.translated(controls.topLeft()).adjusted(0, 0, -1, -1)), drawnAlone);
}

} // namespace
} // namespace tarnwick::app

#include "app/shell/DashboardWindow.h"

#include "app/AppModelFakes.h"
#include "dashboard/DashboardView.h"
#include "dashboard/frame/SidebarView.h"
#include "limits/LimitsState.h"
#include "ui/TestApplication.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QImage>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarnwick::app {
namespace {

// The chips start past the sidebar, where the panes' content starts, and give way to the
// controls: with six providers some fold into a "+N" chip at the minimum width, none at a wide one.
TEST(DashboardWindow, theTopBarsChipsClearTheSidebarAndTheControls)
{
    ui::testApplication();
    testing::ModelFixture fixture;
    std::vector<limits::ProviderSnapshot> readings;
    for (int i = 0; i < 6; ++i) {
        limits::ProviderSnapshot snapshot;
        snapshot.provider = {"p" + std::to_string(i), "P" + std::to_string(i), "00AAFF",
                             limits::ProviderGlyph::letter, std::nullopt};
        snapshot.generalUsedPercent = 50 - i;
        snapshot.updatedAt = fixture.clock.now();
        snapshot.isLive = true;
        readings.push_back(snapshot);
    }
    fixture.limits.current = limits::LimitsState{readings};
    const auto model = fixture.makeModel();
    DashboardWindow window(model, {1140, 780});
    window.show();
    for (const QSize size : {QSize(980, 640), QSize(1400, 900)}) {
        SCOPED_TRACE(size.width());
        window.resize(size);
        // The items' hosts lay out their content one turn later, then ask the window to place them.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        // The view reaches the window's top edge; the items sit in its first 58 points.
        EXPECT_EQ(window.content().geometry(), window.rect());
        const QRect chips = window.chips().geometry();
        const QRect controls = window.controls().geometry();
        EXPECT_GE(chips.left(), dashboard::SidebarView::width);
        EXPECT_EQ(controls.left() + controls.width(), size.width() - DashboardWindow::topBarInset);
        for (const QRect& item : {chips, controls}) {
            EXPECT_GT(item.width(), 0) << (item == chips ? "chips" : "controls");
            EXPECT_NEAR(item.center().y(), DashboardWindow::topBarHeight / 2, 1);
        }
        EXPECT_LT(chips.right(), controls.left());
        // The view's backing is opaque under the controls.
        EXPECT_LE(controls.top() + controls.height(), dashboard::DashboardView::topBackingHeight);
        // What the chips draw stays inside their item.
        std::vector<std::string> drawn;
        for (const auto& text : window.chips().scene().displayList().texts()) {
            drawn.push_back(text.text);
            EXPECT_GE(text.frame.left(), 0) << text.text;
            EXPECT_LE(text.frame.right(), chips.width()) << text.text;
        }
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn.back().starts_with("+"), size.width() == 980) << drawn.back();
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

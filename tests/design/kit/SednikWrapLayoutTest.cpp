#include "design/kit/SednikWrapLayout.h"

#include "KitScene.h"

#include <string>
#include <vector>

namespace tarnwick::design {
namespace {

class SednikWrapLayouts : public KitScene
{
protected:
    // Boxes "0", "1", … of the given sizes, wrapped.
    ui::View boxes(const SednikWrapLayout& layout, const std::vector<QSizeF>& sizes)
    {
        std::vector<ui::View> children;
        for (std::size_t i = 0; i < sizes.size(); ++i)
            children.push_back(
                ui::color(Color::black()).frame({.width = sizes[i].width(), .height = sizes[i].height()}).id(idOf(i)));
        return sednikWrap(layout, std::move(children)).id("wrap");
    }
    static ui::IdKey idOf(std::size_t i) { return ui::IdKey(std::to_string(i)); }
    // A box's frame relative to the layout's top-leading corner.
    QRectF placed(std::size_t i) { return scene.frameOf(idOf(i))->translated(-scene.frameOf("wrap")->topLeft()); }
};

TEST_F(SednikWrapLayouts, breaksRowsOnlyWhenTheNextSubviewWouldNotFit)
{
    const QSizeF box(40, 20);
    const auto leading = ui::HorizontalAlignment::leading;
    const struct
    {
        const char* name;
        SednikWrapLayout layout;
        std::vector<QSizeF> sizes;
        double width;
        std::vector<QRectF> frames;
        double height;
    } cases[] = {
        {"exactly full stays one row",
         SednikWrapLayout(),
         {box, box, box},
         136,
         {{0, 0, 40, 20}, {48, 0, 40, 20}, {96, 0, 40, 20}},
         20},
        {"one point short moves the third down",
         SednikWrapLayout(),
         {box, box, box},
         135,
         {{0, 0, 40, 20}, {48, 0, 40, 20}, {0, 28, 40, 20}},
         48},
        {"rows are as tall as their tallest and top-aligned",
         SednikWrapLayout(),
         {{40, 20}, {40, 30}, {60, 30}},
         100,
         {{0, 0, 40, 20}, {48, 0, 40, 30}, {0, 38, 60, 30}},
         68},
        {"own spacing",
         SednikWrapLayout({.spacing = 4, .lineSpacing = 2, .alignment = leading}),
         {box, box, box},
         90,
         {{0, 0, 40, 20}, {44, 0, 40, 20}, {0, 22, 40, 20}},
         42},
        {"wider than the bounds gets a row of its own and overflows",
         SednikWrapLayout(),
         {box, {150, 10}, box},
         100,
         {{0, 0, 40, 20}, {0, 28, 150, 10}, {0, 46, 40, 20}},
         66},
        {"trailing rows end at the bounds",
         SednikWrapLayout({.alignment = ui::HorizontalAlignment::trailing}),
         {box, box, {60, 20}},
         100,
         {{12, 0, 40, 20}, {60, 0, 40, 20}, {40, 28, 60, 20}},
         48},
        {"centred rows centre on their own width",
         SednikWrapLayout({.alignment = ui::HorizontalAlignment::center}),
         {box, box, {60, 20}},
         100,
         {{6, 0, 40, 20}, {54, 0, 40, 20}, {20, 28, 60, 20}},
         48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        show(boxes(c.layout, c.sizes).frame({.width = c.width}));
        EXPECT_EQ(scene.frameOf("wrap")->size(), QSizeF(c.width, c.height));
        for (std::size_t i = 0; i < c.frames.size(); ++i)
            EXPECT_EQ(placed(i), c.frames[i]) << "subview " << i;
    }
}

TEST_F(SednikWrapLayouts, takesTheOfferedWidthOrItsWidestRow)
{
    // Without a width nothing breaks: one row of the widths and spacings.
    show(boxes(SednikWrapLayout(), {{40, 20}, {40, 10}, {40, 20}}));
    EXPECT_EQ(scene.size(), QSizeF(136, 20));

    show(boxes(SednikWrapLayout(), {}).frame({.width = 120}));
    EXPECT_EQ(scene.frameOf("wrap")->size(), QSizeF(120, 0));
    show(boxes(SednikWrapLayout(), {}));
    EXPECT_EQ(scene.size(), QSizeF(0, 0));

    // In a stack it takes the stack's width, however few its subviews.
    show(ui::vstack({.spacing = 0}, {boxes(SednikWrapLayout(), {{30, 10}}), ui::color(Color::black()).id("below")}),
         QSizeF(200, 100));
    EXPECT_EQ(scene.frameOf("wrap")->width(), 200);
    EXPECT_EQ(scene.frameOf("wrap")->height(), 10);
}

} // namespace
} // namespace tarnwick::design

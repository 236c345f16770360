#include "design/kit/SednikDropdownMenu.h"

#include "FloatingPanels.h"
#include "KitScene.h"
#include "design/kit/SednikIcon.h"
#include "design/kit/SednikMenuItem.h"
#include "design/kit/SednikMenuLabel.h"
#include "design/kit/SednikMenuSeparator.h"

namespace tarnwick::design {
namespace {

class SednikDropdownMenus : public KitScene
{
protected:
    // An 80 × 28 trigger at (100, 200) in a 600 × 400 root presenting the rows.
    ui::View root(ui::View rows, SednikOverlayEdge edge = SednikOverlayEdge::bottom,
                  std::optional<double> contentHeight = std::nullopt)
    {
        const auto trigger = ui::color(Color{0.2, 0.4, 0.6, 1}).frame({.width = 80, .height = 28});
        return ui::zstack({.alignment = ui::Alignment::topLeading},
                          {ui::color(Color{0.5, 0.5, 0.5, 0.5}),
                           sednikDropdownMenu(ui::Binding<bool>::constant(true), trigger, std::move(rows),
                                              {.edge = edge, .contentHeight = contentHeight})
                               .padding({.top = 200, .leading = 100})})
            .frame({.width = 600, .height = 400});
    }
    std::optional<QRectF> fillOf(const Color& color)
    {
        for (const auto& [fill, drawn] : fills())
            if (fill->paint.color() && *fill->paint.color() == color)
                return drawn.bounds;
        return std::nullopt;
    }
    QRectF panel() { return floatingPanel(scene.displayList(), palette()).value_or(QRectF()); }
    void hover(ui::IdKey key)
    {
        scene.pointerMoved(scene.frameOf(key)->center());
        settle();
    }
    void tap(QPointF at)
    {
        scene.pointerPressed(at);
        scene.pointerReleased(at);
        settle();
    }

    int picked = 0;
};

TEST_F(SednikDropdownMenus, panelIsAtLeastTheMinimumWidthElseItsWidestRowPlusPadding)
{
    show(root(ui::group({sednikMenuItem("Copy", [] {}), sednikMenuItem("Paste", [] {})})));
    EXPECT_EQ(panel(), QRectF(100, 232, 180, panel().height()));
    const double line = scene.displayList().text("Copy")->frame.height();
    EXPECT_NEAR(panel().height(), 2 * (6 + line + 6) + 8, 1e-9);

    const std::string wide = "Move to a folder with a name long enough to be wider than the minimum";
    show(root(ui::group({sednikMenuItem("Copy", [] {}), sednikMenuItem(wide, [] {}).id("wide")})));
    const QRectF text = scene.displayList().text(wide)->frame;
    // The row: 8 + text + 8 + spacer 16 + 8; the panel adds 4 on each side.
    EXPECT_NEAR(panel().width(), text.width() + 40 + 8, 1e-9);
    EXPECT_GT(panel().width(), 180);
    EXPECT_NEAR(scene.frameOf("wide")->width(), panel().width() - 8, 1e-9);
}

TEST_F(SednikDropdownMenus, topEdgeWithAContentHeightOpensAboveTheTrigger)
{
    show(root(ui::group({sednikMenuItem("Copy", [] {})}), SednikOverlayEdge::top, 38.0));
    EXPECT_EQ(panel().top(), 200 - 4 - 38);
}

TEST_F(SednikDropdownMenus, itemsHighlightOnHoverAndDestructiveOnesKeepTheirColour)
{
    const SednikPalette p = palette();
    show(root(ui::group(
        {sednikMenuItem("Copy", [] {}).id("copy"),
         sednikMenuItem("Delete", [] {}, {.systemImage = std::string(SednikIcon::trash), .isDestructive = true})
             .id("delete")})));
    EXPECT_EQ(scene.displayList().text("Copy")->paint, ui::Paint(p.popoverForeground));
    EXPECT_EQ(scene.displayList().text("Delete")->paint, ui::Paint(p.destructive));
    EXPECT_FALSE(fillOf(p.accent));

    hover("copy");
    EXPECT_EQ(scene.displayList().text("Copy")->paint, ui::Paint(p.accentForeground));
    ASSERT_TRUE(fillOf(p.accent));
    EXPECT_EQ(*fillOf(p.accent), *scene.frameOf("copy"));

    hover("delete");
    EXPECT_EQ(scene.displayList().text("Copy")->paint, ui::Paint(p.popoverForeground));
    EXPECT_EQ(scene.displayList().text("Delete")->paint, ui::Paint(p.destructive));
    EXPECT_EQ(*fillOf(p.accent), *scene.frameOf("delete"));
    for (const auto& [fill, drawn] : fills()) {
        if (fill->paint.color() && *fill->paint.color() == p.accent) {
            EXPECT_EQ(fill->shape, ui::Shape::roundedRectangle(5)); // the theme's sm radius
        }
    }
}

TEST_F(SednikDropdownMenus, itemRowsShowTheirSymbolTitleAndCheck)
{
    const struct
    {
        std::optional<std::string> systemImage;
        bool isSelected;
        std::vector<std::string> symbols;
    } cases[] = {
        {std::nullopt, false, {}},
        {std::string(SednikIcon::copy), false, {"doc.on.doc"}},
        {std::nullopt, true, {"checkmark"}},
        {std::string(SednikIcon::copy), true, {"doc.on.doc", "checkmark"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbols.size() * 2 + c.isSelected);
        show(sednikMenuItem("Copy", [] {}, {.systemImage = c.systemImage, .isSelected = c.isSelected})
                 .frame({.width = 200})
                 .id("row"));
        std::vector<std::string> symbols;
        for (const auto& [symbol, drawn] : scene.displayList().drawnOf<ui::SymbolOp>()) {
            symbols.push_back(symbol->name);
            EXPECT_EQ(symbol->frame.size(), QSizeF(16, 16));
        }
        EXPECT_EQ(symbols, c.symbols);
        const QRectF row = *scene.frameOf("row");
        const auto title = scene.displayList().text("Copy");
        EXPECT_EQ(title->frame.left() - row.left(), c.systemImage ? 8 + 16 + 8 : 8);
        EXPECT_EQ(title->font.size, 12.5);
        EXPECT_EQ(title->font.weight, FontWeight::regular);
        if (c.isSelected) {
            const QRectF check = scene.displayList().drawnOf<ui::SymbolOp>().back().first->frame;
            EXPECT_NEAR(row.right() - check.right(), 8, 1e-9);
        }
    }
}

TEST_F(SednikDropdownMenus, theTitleStaysOnOneLineAndTheWholeRowTakesTaps)
{
    const std::string title = "A title far too long for the narrow row it has been given here";
    show(sednikMenuItem(title, [this] { ++picked; }).frame({.width = 120}).id("row"));
    const auto drawn = scene.displayList().texts().front();
    EXPECT_LT(drawn.frame.height(), 2 * drawn.font.size);
    EXPECT_EQ(scene.frameOf("row")->height(), drawn.frame.height() + 12);

    const QRectF row = *scene.frameOf("row");
    tap(row.topRight() + QPointF(-3, 3)); // the spacer's stretch
    EXPECT_EQ(picked, 1);
}

TEST_F(SednikDropdownMenus, pickingAnItemRunsItsActionAndLeavesTheMenuOpen)
{
    show(root(ui::group({sednikMenuLabel("Edit").id("label"), sednikMenuItem("Copy", [this] { ++picked; }).id("copy"),
                         sednikMenuSeparator().id("separator"), sednikMenuItem("Paste", [] {})})));
    tap(scene.frameOf("copy")->center());
    EXPECT_EQ(picked, 1);
    EXPECT_TRUE(scene.displayList().text("Copy"));
}

TEST_F(SednikDropdownMenus, labelsAndSeparators)
{
    const SednikPalette p = palette();
    show(root(ui::group({sednikMenuLabel("Edit").id("label"), sednikMenuItem("Copy", [] {}).id("copy"),
                         sednikMenuSeparator().id("separator"), sednikMenuItem("Paste", [] {})})));
    const auto label = scene.displayList().text("Edit");
    EXPECT_EQ(label->paint, ui::Paint(p.mutedForeground));
    EXPECT_EQ(label->font.size, 11);
    EXPECT_EQ(label->font.weight, FontWeight::medium);
    EXPECT_EQ(label->frame.left() - panel().left(), 4 + 8);
    EXPECT_EQ(scene.frameOf("label")->width(), panel().width() - 8);

    const QRectF separator = *scene.frameOf("separator");
    EXPECT_EQ(separator.height(), 9);
    const auto line = fillOf(p.border);
    ASSERT_TRUE(line);
    EXPECT_EQ(*line, QRectF(separator.left(), separator.top() + 4, separator.width(), 1));
    EXPECT_EQ(line->width(), panel().width() - 8);

    // A label takes no input: a tap on it reaches the panel below, which keeps the menu open.
    int behind = 0;
    show(ui::zstack(
             {ui::color(Color{0.2, 0.4, 0.6, 1}).onTapGesture([&] { ++behind; }), sednikMenuLabel("Edit").id("label")})
             .frame({.width = 200}));
    tap(scene.frameOf("label")->center());
    EXPECT_EQ(behind, 1);
}

} // namespace
} // namespace tarnwick::design

// Renders every floating component of the kit, open, in the light and the dark scheme, and writes
// kit-gallery-B-light.png and kit-gallery-B-dark.png to $TARNWICK_TEST_ARTIFACTS (else ./test-artifacts).
#include "KitScene.h"
#include "design/QtConversion.h"
#include "design/kit/SednikButton.h"
#include "design/kit/SednikDialogModifier.h"
#include "design/kit/SednikDropdownMenu.h"
#include "design/kit/SednikHoverCard.h"
#include "design/kit/SednikIcon.h"
#include "design/kit/SednikMenuItem.h"
#include "design/kit/SednikMenuLabel.h"
#include "design/kit/SednikMenuSeparator.h"
#include "design/kit/SednikPanel.h"
#include "design/kit/SednikPopover.h"
#include "design/kit/SednikSelect.h"
#include "design/kit/SednikTooltipModifier.h"
#include "fakes/TestArtifacts.h"
#include "ui/RenderToImage.h"
#include "ui/paint/DisplayListPainter.h"
#include "ui/paint/RenderCache.h"

#include <QDir>
#include <QPainter>
#include <cmath>
#include <cstdlib>

namespace tarnwick::design {
namespace {

constexpr double scale = 2;

ui::View caption(const std::string& text, const SednikPalette& palette)
{
    const auto& typography = TarnwickStyle::theme().typography;
    return ui::text(text).font(typography.sans(typography.xs, FontWeight::medium)).foreground(palette.mutedForeground);
}

ui::View tile(const std::string& title, const SednikPalette& palette, ui::View content, double width, double height)
{
    return ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 8},
                      {caption(title, palette),
                       content.frame({.width = width, .height = height, .alignment = ui::Alignment::topLeading})});
}

// Hover states need a pointer: the view is shown in a scene, hovered at the point and drawn
// once its delayed check has run.
QImage hovered(const ui::View& view, QPointF point, ColorScheme scheme)
{
    tarnwick::testing::SceneHarness harness({.instantAnimations = true});
    auto& scene = harness.scene;
    scene.setEnvironment(ui::Environment().with<ui::ColorSchemeKey>(scheme));
    scene.setContent(sednikSurface(view, TarnwickStyle::theme()));
    scene.setProposal(ui::ProposedSize::unspecified());
    harness.settle();
    scene.pointerMoved(point);
    harness.settle();
    harness.at(1);
    QImage image(int(std::ceil(scene.size().width() * scale)), int(std::ceil(scene.size().height() * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    ui::RenderCache cache;
    QPainter painter(&image);
    ui::paintDisplayList(painter, scene.displayList(), cache);
    return image;
}

ui::View gallery(ColorScheme scheme)
{
    const SednikPalette p = TarnwickStyle::theme().palette(scheme);
    const auto open = ui::Binding<bool>::constant(true);
    const auto outline = SednikButtonOptions{.variant = SednikButtonVariant::outline};

    const auto panel = sednikPanel(ui::group({ui::text("Panel").font(TarnwickStyle::theme().typography.sans(
                                                  TarnwickStyle::theme().typography.sm, FontWeight::semibold)),
                                              ui::text("A padded surface in the popover colours.")}),
                                   12)
                           .frame({.width = 200});
    const auto popover = sednikPopover(
        open, SednikButton::titled("Open popover", outline, [] {}),
        ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 6},
                   {ui::text("Dimensions")
                        .font(TarnwickStyle::theme().typography.sans(TarnwickStyle::theme().typography.sm,
                                                                     FontWeight::semibold)),
                    ui::text("Set the width and height of the layer; long lines wrap inside the panel.")}),
        {.width = 240});
    const auto menu = sednikDropdownMenu(
        open, SednikButton::titled("Actions", std::string(SednikIcon::chevronDown), outline, [] {}),
        ui::group(
            {sednikMenuLabel("Edit"), sednikMenuItem("Copy", [] {}, {.systemImage = std::string(SednikIcon::copy)}),
             sednikMenuItem("Rename", [] {}, {.systemImage = std::string(SednikIcon::pencil), .isSelected = true}),
             sednikMenuSeparator(),
             sednikMenuItem("Delete", [] {}, {.systemImage = std::string(SednikIcon::trash), .isDestructive = true})}));
    const auto select =
        sednikSelect("Pick a period", ui::Binding<std::optional<int>>::constant(2),
                     {{1, "Daily"}, {2, "Weekly"}, {3, "Monthly"}}, {.width = 180.0, .startsOpen = true});
    const auto compactSelect =
        sednikSelect("Compact placeholder", ui::Binding<std::optional<int>>::constant(std::nullopt), {{1, "Daily"}},
                     {.isCompact = true});

    const auto hoverTrigger = ui::text("@quillmoor").foreground(p.primary).underline().padding(4);
    const auto hoverCard =
        hovered(sednikHoverCard(hoverTrigger,
                                ui::text("Quillmoor builds small tools for people who watch their coding limits."))
                    .padding({.top = 130, .leading = 90, .bottom = 10, .trailing = 90}),
                {90 + 40, 130 + 10}, scheme);

    std::vector<ui::View> tooltips;
    using Edge = SednikTooltipModifier::Edge;
    const std::pair<Edge, const char*> edges[] = {
        {Edge::top, "Top"}, {Edge::bottom, "Bottom"}, {Edge::leading, "Leading"}, {Edge::trailing, "Trailing"}};
    for (const auto& [edge, name] : edges) {
        const auto target = SednikButton::titled(
            name, {.variant = SednikButtonVariant::secondary, .size = SednikButtonSize::small}, [] {});
        tooltips.push_back(ui::image(hovered(sednikTooltip(target, "Tooltip", {.edge = edge})
                                                 .padding({.top = 44, .leading = 70, .bottom = 44, .trailing = 70}),
                                             {70 + 20, 44 + 16}, scheme)));
    }

    const auto dialogBackdrop = ui::vstack({.alignment = ui::HorizontalAlignment::leading},
                                           {ui::text("Page content under the dialog"), ui::spacer()})
                                    .padding(12)
                                    .frame({.width = 420, .height = 230, .alignment = ui::Alignment::topLeading});
    const auto dialog = sednikDialog(
        dialogBackdrop, open,
        ui::group({ui::text("Delete the report?")
                       .font(TarnwickStyle::theme().typography.sans(TarnwickStyle::theme().typography.lg,
                                                                    FontWeight::semibold)),
                   ui::text("The saved report is removed; the next scan builds it again."),
                   ui::hstack({ui::spacer(), SednikButton::titled("Cancel", outline, [] {}),
                               SednikButton::titled("Delete", {.variant = SednikButtonVariant::destructive}, [] {})})}),
        340);

    return ui::vstack(
               {.alignment = ui::HorizontalAlignment::leading, .spacing = 24},
               {ui::hstack({.alignment = ui::VerticalAlignment::top, .spacing = 24},
                           {tile("Panel", p, panel, 200, 200), tile("Popover", p, popover, 250, 200),
                            tile("Dropdown menu", p, menu, 200, 200), tile("Select", p, select, 190, 200),
                            tile("Compact select", p, compactSelect, 160, 200)}),
                ui::hstack({.alignment = ui::VerticalAlignment::top, .spacing = 24},
                           {tile("Hover card", p, ui::image(hoverCard), 280, 230),
                            tile("Tooltip", p,
                                 ui::vstack({.spacing = 0}, {ui::hstack({.spacing = 0}, {tooltips[0], tooltips[1]}),
                                                             ui::hstack({.spacing = 0}, {tooltips[2], tooltips[3]})}),
                                 360, 230),
                            tile("Dialog", p, dialog, 420, 230)})})
        .padding(24);
}

class KitGalleryB : public KitScene
{
};

TEST_F(KitGalleryB, rendersEveryComponentInLightAndDark)
{
    ASSERT_TRUE(QDir().mkpath(testing::artifactsDirectory()));
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const auto view = sednikSurface(gallery(scheme), TarnwickStyle::theme()).colorScheme(scheme);
        const QImage image = ui::renderToImage(view, scale);
        ASSERT_FALSE(image.isNull());
        const auto background = QColor::fromRgba(toQColor(palette(scheme).background).rgba());
        EXPECT_EQ(image.pixelColor(4, 4), background);
        const QString name = scheme == ColorScheme::light ? "kit-gallery-B-light.png" : "kit-gallery-B-dark.png";
        EXPECT_TRUE(image.save(QDir(testing::artifactsDirectory()).filePath(name)));
    }
}

} // namespace
} // namespace tarnwick::design

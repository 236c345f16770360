#include "design/kit/SednikIcon.h"

#include "KitScene.h"
#include "design/QtConversion.h"
#include "design/kit/SednikAvatar.h"
#include "design/kit/SednikIconView.h"
#include "ui/RenderToImage.h"
#include "ui/SymbolCatalog.h"

#include <QDir>

namespace tarnwick::design {
namespace {

using SednikIcons = KitScene;

TEST_F(SednikIcons, everyKitSymbolHasAFile)
{
    const std::string_view names[] = {
        SednikIcon::chevronDown,   SednikIcon::chevronUp,      SednikIcon::chevronLeft,
        SednikIcon::chevronRight,  SednikIcon::chevronsUpDown, SednikIcon::check,
        SednikIcon::checkCircle,   SednikIcon::xMark,          SednikIcon::xCircle,
        SednikIcon::circle,        SednikIcon::circleFilled,   SednikIcon::clock,
        SednikIcon::brain,         SednikIcon::wrench,         SednikIcon::search,
        SednikIcon::copy,          SednikIcon::book,           SednikIcon::arrowDown,
        SednikIcon::arrowUp,       SednikIcon::arrowUpRight,   SednikIcon::paperclip,
        SednikIcon::globe,         SednikIcon::refresh,        SednikIcon::externalLink,
        SednikIcon::sparkles,      SednikIcon::send,           SednikIcon::square,
        SednikIcon::microphone,    SednikIcon::plus,           SednikIcon::image,
        SednikIcon::file,          SednikIcon::lightbulb,      SednikIcon::dotsHorizontal,
        SednikIcon::trash,         SednikIcon::pencil,         SednikIcon::play,
        SednikIcon::pause,         SednikIcon::thumbsUp,       SednikIcon::thumbsDown,
        SednikIcon::alertTriangle, SednikIcon::info,           SednikIcon::listTodo,
        SednikIcon::gitBranch,     SednikIcon::database,       SednikIcon::cpu,
        SednikIcon::terminal,      SednikIcon::folder,         SednikIcon::link,
        SednikIcon::shield,        SednikIcon::audioWaveform,  SednikIcon::settings2,
        SednikIcon::screenShare,   SednikIcon::camera,         SednikIcon::bookmark,
    };
    EXPECT_EQ(std::size(names), 54u);
    for (auto name : names)
        EXPECT_TRUE(ui::symbolFile(name)) << name;
    EXPECT_EQ(ui::symbolFile(SednikIcon::arrowUp), ui::symbolFile(SednikIcon::send));
    EXPECT_NE(ui::symbolFileName(SednikIcon::play)->find("fill/"), std::string_view::npos);
}

TEST_F(SednikIcons, iconViewDrawsItsSymbolAtSixEighthsOfItsFrame)
{
    const struct
    {
        double size, pointSize;
    } cases[] = {{16, 13.76}, {24, 20.64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        show((c.size == 16 ? sednikIconView(std::string(SednikIcon::search))
                           : sednikIconView(std::string(SednikIcon::search), c.size))
                 .id("icon"));
        EXPECT_EQ(scene.frameOf("icon")->size(), QSizeF(c.size, c.size));
        const auto symbols = scene.displayList().drawnOf<ui::SymbolOp>();
        ASSERT_EQ(symbols.size(), 1u);
        EXPECT_NEAR(symbols[0].first->pointSize, c.pointSize, 1e-9);
        EXPECT_EQ(symbols[0].first->weight, FontWeight::medium);
        EXPECT_NEAR(symbols[0].first->frame.width(), c.size, 1e-9);
        EXPECT_EQ(symbols[0].first->frame.center(), scene.frameOf("icon")->center());
    }
}

TEST_F(SednikIcons, avatarShowsInitialsOnMutedOrFillsWithItsImage)
{
    const auto& typography = TarnwickStyle::theme().typography;
    const struct
    {
        SednikAvatarSize size;
        double diameter, textSize;
    } cases[] = {{SednikAvatarSize::small, 24, typography.xs.size},
                 {SednikAvatarSize::medium, 32, typography.sm.size},
                 {SednikAvatarSize::large, 40, typography.sm.size}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.diameter);
        show(sednikAvatar("aB", c.size).id("avatar"));
        EXPECT_EQ(scene.frameOf("avatar")->size(), QSizeF(c.diameter, c.diameter));
        const auto t = scene.displayList().text("aB");
        ASSERT_TRUE(t);
        EXPECT_EQ(t->font.size, c.textSize);
        EXPECT_EQ(t->paint, ui::Paint(palette().mutedForeground));
        EXPECT_EQ(fills()[0].first->paint, ui::Paint(palette().muted));
        EXPECT_EQ(fills()[0].second.groups.back()->clipShape->kind(), ui::Shape::Kind::circle);
    }

    QImage wide(80, 40, QImage::Format_ARGB32);
    wide.fill(Qt::red);
    show(sednikAvatar("", SednikAvatarSize::large, wide).id("avatar"));
    const auto images = scene.displayList().drawnOf<ui::ImageOp>();
    ASSERT_EQ(images.size(), 1u);
    // Scaled to fill: as high as the circle, twice as wide, centred, the sides cut by the clip.
    EXPECT_EQ(images[0].first->frame, QRectF(-20, 0, 80, 40));
    EXPECT_TRUE(scene.displayList().texts().empty());
}

TEST_F(SednikIcons, rendersIconsAndAvatarsInLightAndDark)
{
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const auto p = palette(scheme);
        const auto view =
            sednikSurface(
                ui::hstack({.spacing = 8}, {sednikIconView(std::string(SednikIcon::search)),
                                            sednikIconView(std::string(SednikIcon::alertTriangle), 24),
                                            sednikIconView(std::string(SednikIcon::play), 24).foreground(p.primary),
                                            sednikAvatar("JD", SednikAvatarSize::large)})
                    .foreground(p.foreground)
                    .padding(8),
                TarnwickStyle::theme())
                .colorScheme(scheme);
        const QImage image = ui::renderToImage(view, 2);
        ASSERT_EQ(image.size(), QSize((8 + 16 + 8 + 24 + 8 + 24 + 8 + 40 + 8) * 2, (40 + 16) * 2));
        // The avatar's muted disc, away from its initials.
        const QColor disc = image.pixelColor((8 + 16 + 8 + 24 + 8 + 24 + 8 + 4) * 2, (8 + 20) * 2);
        EXPECT_EQ(disc, QColor::fromRgba(toQColor(p.muted).rgba()));
        // The filled play symbol is drawn in its tint at its middle.
        const QColor play = image.pixelColor((8 + 16 + 8 + 24 + 8 + 10) * 2, (8 + 20) * 2);
        EXPECT_EQ(play, QColor::fromRgba(toQColor(p.primary).rgba()));
        image.save(QDir(QCoreApplication::applicationDirPath())
                       .filePath(scheme == ColorScheme::light ? "kit-icons-light.png" : "kit-icons-dark.png"));
    }
}

} // namespace
} // namespace tarnwick::design

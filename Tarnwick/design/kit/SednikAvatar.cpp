#include "design/kit/SednikAvatar.h"

#include "design/kit/SednikEnvironment.h"
#include "ui/Views.h"

namespace tarnwick::design {

ui::View SednikAvatar::body(ui::Context& context) const
{
    const auto& palette = context.get<SednikPaletteKey>();
    const auto& typography = context.get<SednikThemeKey>().typography;
    ui::View content;
    if (image && !image->isNull()) {
        content = ui::image(*image, {.resizable = true}).aspectRatio(std::nullopt, ui::ContentMode::fill);
    } else {
        const auto& step = size == SednikAvatarSize::small ? typography.xs : typography.sm;
        content = ui::zstack({ui::color(palette.muted),
                              ui::text(initials).font(typography.sans(step)).foreground(palette.mutedForeground)});
    }
    const double d = dimension(size);
    return content.frame({.width = d, .height = d}).clipShape(ui::Shape::circle());
}

ui::View sednikAvatar(std::string initials, SednikAvatarSize size, std::optional<QImage> image)
{
    return ui::component(SednikAvatar{std::move(initials), size, std::move(image)});
}

} // namespace tarnwick::design

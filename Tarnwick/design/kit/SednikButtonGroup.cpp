#include "design/kit/SednikButtonGroup.h"

#include "design/kit/SednikEnvironment.h"
#include "design/kit/SednikModifiers.h"
#include "ui/Views.h"

namespace tarnwick::design {

ui::View SednikButtonGroup::body(ui::Context& context) const
{
    const auto& palette = context.get<SednikPaletteKey>();
    const double radius = context.get<SednikThemeKey>().radius.md();
    const auto shape = ui::Shape::roundedRectangle(radius, ui::CornerStyle::continuous);
    return ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 0}, {content})
        .background(palette.isDark ? palette.input.opacity(0.3) : palette.background, shape)
        .apply(sednikBorder, palette.border, 1, radius)
        .clipShape(shape)
        .fixedSize(true, false);
}

ui::View sednikButtonGroup(ui::View content)
{
    return ui::component(SednikButtonGroup{std::move(content)});
}

} // namespace tarnwick::design

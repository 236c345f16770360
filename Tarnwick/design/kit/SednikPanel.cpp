#include "design/kit/SednikPanel.h"

#include "design/kit/SednikEnvironment.h"
#include "design/kit/SednikModifiers.h"
#include "design/kit/SednikRoot.h"
#include "ui/Views.h"

namespace tarnwick::design {

ui::View SednikPanel::body(ui::Context& context) const
{
    const auto& palette = context.get<SednikPaletteKey>();
    const double radius = context.get<SednikThemeKey>().radius.md();
    return ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, {content})
        .padding(padding)
        .background(palette.popover, ui::Shape::roundedRectangle(radius, ui::CornerStyle::continuous))
        .apply(sednikBorder, palette.border, 1, radius)
        .foreground(palette.popoverForeground)
        .apply(sednikShadow, SednikShadow::md());
}

ui::View sednikPanel(ui::View content, double padding)
{
    return ui::component(SednikPanel{padding, std::move(content)});
}

} // namespace tarnwick::design

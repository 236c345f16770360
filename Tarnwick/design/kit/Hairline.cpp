#include "design/kit/Hairline.h"

#include "design/TarnwickPalette.h"
#include "ui/Views.h"

namespace tarnwick::design {

ui::View Hairline::body(ui::Context& context) const
{
    const auto palette = TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    return ui::color(palette.divider).frame({.height = 1});
}

ui::View hairline()
{
    return ui::component(Hairline{});
}

} // namespace tarnwick::design

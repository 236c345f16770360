#include "design/kit/WarningLine.h"

#include "design/TarnwickPalette.h"
#include "ui/Views.h"

namespace tarnwick::design {

ui::View WarningLine::body(ui::Context& context) const
{
    const auto palette = TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    return ui::hstack({.alignment = ui::VerticalAlignment::firstTextBaseline, .spacing = 6},
                      {
                          ui::symbol("exclamationmark.triangle.fill").font({.size = 10}).foreground(palette.warn),
                          ui::text(text).font({.size = 10.5}).foreground(palette.secondary).fixedSize(false, true),
                      });
}

ui::View warningLine(std::string text)
{
    return ui::component(WarningLine{std::move(text)});
}

} // namespace tarnwick::design

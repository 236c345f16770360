#include "dashboard/frame/MethodText.h"

#include "design/TarnwickPalette.h"
#include "ui/Views.h"

namespace tarnwick::dashboard {

ui::View MethodText::body(ui::Context& context) const
{
    const auto palette = design::TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    return ui::text(text).font({.size = 11.5}).foreground(palette.secondary).fixedSize(false, true);
}

ui::View methodText(std::string text)
{
    return ui::component(MethodText{std::move(text)});
}

} // namespace tarnwick::dashboard

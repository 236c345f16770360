#include "design/kit/SednikButtonGroupText.h"

#include "design/Space.h"
#include "design/kit/SednikEnvironment.h"
#include "ui/Views.h"

namespace tarnwick::design {

ui::View SednikButtonGroupText::body(ui::Context& context) const
{
    const auto& typography = context.get<SednikThemeKey>().typography;
    return ui::text(text)
        .font(typography.sans(typography.sm, FontWeight::medium))
        .foreground(context.get<SednikPaletteKey>().mutedForeground)
        .padding(ui::Edges::horizontal, Space::x2)
        .frame({.height = 32})
        .lineLimit(1)
        .fixedSize(true, false);
}

ui::View sednikButtonGroupText(std::string text)
{
    return ui::component(SednikButtonGroupText{std::move(text)});
}

} // namespace tarnwick::design

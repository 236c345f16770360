#include "design/kit/SednikCardDescription.h"

#include "design/kit/SednikEnvironment.h"
#include "ui/Views.h"

namespace tarnwick::design {

ui::View SednikCardDescription::body(ui::Context& context) const
{
    const auto& typography = context.get<SednikThemeKey>().typography;
    return ui::text(text)
        .font(typography.sans(typography.sm))
        .foreground(context.get<SednikPaletteKey>().mutedForeground)
        .fixedSize(false, true);
}

ui::View sednikCardDescription(std::string text)
{
    return ui::component(SednikCardDescription{std::move(text)});
}

} // namespace tarnwick::design

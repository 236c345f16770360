#include "design/kit/SednikAlertTitle.h"

#include "design/kit/SednikEnvironment.h"
#include "ui/Views.h"

namespace tarnwick::design {

ui::View SednikAlertTitle::body(ui::Context& context) const
{
    const auto& typography = context.get<SednikThemeKey>().typography;
    return ui::text(text)
        .font(typography.sans(typography.sm, FontWeight::medium))
        .kerning(-0.15)
        .lineLimit(1)
        .frame({.minHeight = 16, .alignment = ui::Alignment::leading});
}

ui::View sednikAlertTitle(std::string text)
{
    return ui::component(SednikAlertTitle{std::move(text)});
}

} // namespace tarnwick::design

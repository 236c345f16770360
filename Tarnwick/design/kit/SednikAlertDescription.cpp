#include "design/kit/SednikAlertDescription.h"

#include "design/kit/SednikAlertVariant.h"
#include "design/kit/SednikEnvironment.h"
#include "ui/Views.h"

namespace tarnwick::design {

ui::View SednikAlertDescription::body(ui::Context& context) const
{
    const auto& palette = context.get<SednikPaletteKey>();
    const auto& typography = context.get<SednikThemeKey>().typography;
    const bool destructive = context.get<SednikAlertVariantKey>() == SednikAlertVariant::destructive;
    return ui::text(text)
        .font(typography.sans(typography.sm))
        .foreground(destructive ? palette.destructive.opacity(0.9) : palette.mutedForeground)
        .fixedSize(false, true)
        .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading});
}

ui::View sednikAlertDescription(std::string text)
{
    return ui::component(SednikAlertDescription{std::move(text)});
}

} // namespace tarnwick::design

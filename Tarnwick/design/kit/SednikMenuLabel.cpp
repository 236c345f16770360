#include "design/kit/SednikMenuLabel.h"

#include "design/Space.h"
#include "design/kit/SednikEnvironment.h"
#include "ui/Views.h"

namespace tarnwick::design {

ui::View SednikMenuLabel::body(ui::Context& context) const
{
    const auto& palette = context.get<SednikPaletteKey>();
    const auto& typography = context.get<SednikThemeKey>().typography;
    return ui::text(text)
        .font(typography.sans(typography.xs, FontWeight::medium))
        .foreground(palette.mutedForeground)
        .padding({.top = Space::x1_5, .leading = Space::x2, .bottom = Space::x1_5, .trailing = Space::x2})
        .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading})
        .allowsHitTesting(false);
}

ui::View sednikMenuLabel(std::string text)
{
    return ui::component(SednikMenuLabel{std::move(text)});
}

} // namespace tarnwick::design

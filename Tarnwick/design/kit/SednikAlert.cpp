#include "design/kit/SednikAlert.h"

#include "design/Space.h"
#include "design/kit/SednikEnvironment.h"
#include "design/kit/SednikIconView.h"
#include "design/kit/SednikModifiers.h"
#include "ui/Views.h"

namespace tarnwick::design {

ui::View SednikAlert::body(ui::Context& context) const
{
    const auto& palette = context.get<SednikPaletteKey>();
    const double radius = context.get<SednikThemeKey>().radius.lg();
    const ui::View column =
        ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = Space::x0_5}, {content})
            .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading});
    return ui::hstack({.alignment = ui::VerticalAlignment::top, .spacing = systemImage ? Space::x3 : 0},
                      {ui::when(systemImage.has_value(),
                                sednikIconView(systemImage.value_or(""), 16).padding(ui::Edges::top, 2)),
                       column})
        .foreground(variant == SednikAlertVariant::destructive ? palette.destructive : palette.cardForeground)
        .padding(ui::Edges::horizontal, Space::x4)
        .padding(ui::Edges::vertical, Space::x3)
        .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading})
        .background(palette.card, ui::Shape::roundedRectangle(radius, ui::CornerStyle::continuous))
        .apply(sednikBorder, palette.border, 1, radius)
        .environment<SednikAlertVariantKey>(variant);
}

ui::View sednikAlert(ui::View content, SednikAlertVariant variant, std::optional<std::string> systemImage)
{
    return ui::component(SednikAlert{variant, std::move(systemImage), std::move(content)});
}

} // namespace tarnwick::design

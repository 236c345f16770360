#include "design/kit/SednikCard.h"

#include "design/SednikShadow.h"
#include "design/Space.h"
#include "design/kit/SednikEnvironment.h"
#include "design/kit/SednikModifiers.h"
#include "design/kit/SednikRoot.h"
#include "ui/Views.h"

namespace tarnwick::design {

ui::View SednikCard::body(ui::Context& context) const
{
    const auto& palette = context.get<SednikPaletteKey>();
    const double radius = context.get<SednikThemeKey>().radius.xl();
    return ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = Space::x6}, {content})
        .padding(ui::Edges::vertical, Space::x6)
        .frame(ui::View::FlexibleFrame{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading})
        .background(palette.card, ui::Shape::roundedRectangle(radius, ui::CornerStyle::continuous))
        .apply(sednikBorder, palette.border, 1, radius)
        .foreground(palette.cardForeground)
        .apply(sednikShadow, SednikShadow::sm());
}

ui::View sednikCard(ui::View content)
{
    return ui::component(SednikCard{std::move(content)});
}

} // namespace tarnwick::design

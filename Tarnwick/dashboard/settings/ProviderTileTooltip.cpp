#include "dashboard/settings/ProviderTileTooltip.h"

#include "dashboard/settings/ProviderBranding.h"
#include "ui/Views.h"

namespace tarnwick::dashboard {

ui::View ProviderTileTooltip::body() const
{
    std::vector<ui::View> lines;
    lines.push_back(ui::text(descriptor.name()).font({.size = 10.5, .weight = design::FontWeight::bold}));
    for (const auto& metric : metrics)
        lines.push_back(
            ui::text(metric).font({.size = 10, .weight = design::FontWeight::medium}).foreground(palette.secondary));
    lines.push_back(ui::text(ProviderBranding::homepageText(descriptor.id()))
                        .font({.size = 9.5})
                        .foreground(design::Color::fromHex(descriptor.identity.colorHex).value_or(palette.secondary)));

    const auto shape = ui::Shape::roundedRectangle(8);
    return ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 3}, std::move(lines))
        .monospacedDigit()
        .lineLimit(1)
        .padding(ui::EdgeInsets{6, 9, 6, 9})
        .background(ui::Paint(design::Color{0.11, 0.11, 0.13, 1}), shape)
        .overlay(shape.stroke(palette.border, 1))
        .shadow(design::Color::black(0.45), 14, 0, 6)
        .fixedSize()
        .colorScheme(design::ColorScheme::dark);
}

} // namespace tarnwick::dashboard

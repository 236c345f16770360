#include "design/kit/MeterBar.h"

#include "analytics/TarnwickFormat.h"
#include "design/TarnwickPalette.h"
#include "ui/Views.h"

#include <algorithm>
#include <cmath>

namespace tarnwick::design {

double MeterBar::clampedFraction(double fraction)
{
    const double c = std::isnan(fraction) ? 1.0 : std::min(fraction, 1.0);
    return std::max(c, 0.0);
}

ui::View MeterBar::body(ui::Context& context) const
{
    const auto scheme = context.get<ui::ColorSchemeKey>();
    const auto palette = TarnwickPalette::resolve(scheme);
    const Color track = scheme == ColorScheme::dark ? Color::white(0.11) : Color::black(0.09);
    const double c = clampedFraction(fraction);
    const LinearGradient fill = identity ? palette.gradient(*identity) : palette.gradient(provider);
    const double barHeight = height;
    const bool dim = dimmed;
    return ui::geometryReader([=](const ui::GeometryProxy& proxy) {
               return ui::zstack({.alignment = ui::Alignment::leading},
                                 {ui::Shape::capsule(ui::CornerStyle::continuous).fill(track),
                                  ui::when(c > 0, ui::Shape::capsule(ui::CornerStyle::continuous)
                                                      .fill(fill)
                                                      .frame({.width = std::max(barHeight, c * proxy.size.width())})
                                                      .opacity(dim ? 0.45 : 1)
                                                      .animation(ui::Animation::spring(0.6, 0.9, 0), c))});
           })
        .frame({.height = height})
        .accessibilityElement()
        .accessibilityValue(analytics::TarnwickFormat::percentage(fraction, 0));
}

ui::View meterBar(MeterBar meter)
{
    return ui::component(std::move(meter));
}

} // namespace tarnwick::design

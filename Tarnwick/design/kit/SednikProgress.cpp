#include "design/kit/SednikProgress.h"

#include "design/kit/SednikEnvironment.h"
#include "ui/Views.h"

#include <cmath>

namespace tarnwick::design {

SednikProgress::SednikProgress(double value) : value(value < 0 ? 0 : (value > 1 ? 1 : value)) {}

ui::View SednikProgress::body(ui::Context& context) const
{
    const auto& palette = context.get<SednikPaletteKey>();
    const double shown = std::isnan(value) ? 0 : value;
    const auto capsule = ui::Shape::capsule(ui::CornerStyle::continuous);
    const ui::Paint track = palette.primary.opacity(0.2);
    const ui::Paint indicator = palette.primary;
    return ui::geometryReader([=](const ui::GeometryProxy& proxy) {
               return ui::zstack(
                   {.alignment = ui::Alignment::leading},
                   {capsule.fill(track), capsule.fill(indicator).frame({.width = proxy.size.width() * shown})});
           })
        .frame({.height = 8})
        .animation(ui::Animation::easeOut(0.2), shown);
}

ui::View sednikProgress(double value)
{
    return ui::component(SednikProgress(value));
}

} // namespace tarnwick::design

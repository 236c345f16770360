#include "design/kit/SednikSeparator.h"

#include "design/kit/SednikEnvironment.h"
#include "ui/Views.h"

namespace tarnwick::design {

ui::View SednikSeparator::body(ui::Context& context) const
{
    const ui::View rule = ui::color(context.get<SednikPaletteKey>().border);
    if (axis == Axis::vertical)
        return rule.frame({.width = 1}).frame({.maxHeight = ui::infinity});
    return rule.frame({.height = 1}).frame({.maxWidth = ui::infinity});
}

ui::View sednikSeparator(SednikSeparator::Axis axis)
{
    return ui::component(SednikSeparator{axis});
}

} // namespace tarnwick::design

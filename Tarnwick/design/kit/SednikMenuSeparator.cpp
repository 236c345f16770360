#include "design/kit/SednikMenuSeparator.h"

#include "design/Space.h"
#include "design/kit/SednikEnvironment.h"
#include "ui/Views.h"

namespace tarnwick::design {

ui::View SednikMenuSeparator::body(ui::Context& context) const
{
    return ui::color(context.get<SednikPaletteKey>().border)
        .frame({.height = 1})
        .padding(ui::Edges::vertical, Space::x1);
}

ui::View sednikMenuSeparator()
{
    return ui::component(SednikMenuSeparator{});
}

} // namespace tarnwick::design

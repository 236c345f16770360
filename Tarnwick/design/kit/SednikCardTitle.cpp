#include "design/kit/SednikCardTitle.h"

#include "design/kit/SednikEnvironment.h"
#include "ui/Views.h"

namespace tarnwick::design {

ui::View SednikCardTitle::body(ui::Context& context) const
{
    const auto& typography = context.get<SednikThemeKey>().typography;
    return ui::text(text).font(typography.sans(typography.base, FontWeight::semibold));
}

ui::View sednikCardTitle(std::string text)
{
    return ui::component(SednikCardTitle{std::move(text)});
}

} // namespace tarnwick::design

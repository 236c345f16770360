#include "design/kit/SednikBadgeIconLabel.h"

#include "design/kit/SednikIconView.h"
#include "ui/Views.h"

namespace tarnwick::design {

ui::View SednikBadgeIconLabel::body(ui::Context&) const
{
    ui::View icon = sednikIconView(systemImage, 12);
    if (tint)
        icon = icon.foreground(*tint);
    return ui::group({icon, ui::text(title)});
}

ui::View sednikBadgeIconLabel(SednikBadgeIconLabel label)
{
    return ui::component(std::move(label));
}

} // namespace tarnwick::design

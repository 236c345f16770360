#include "dashboard/deals/DealsPane.h"

#include "dashboard/frame/PlaceholderPane.h"

namespace tarnwick::dashboard {

ui::View DealsPane::body(ui::Context&) const
{
    return placeholderPane("Deals", "Recent deals");
}

} // namespace tarnwick::dashboard

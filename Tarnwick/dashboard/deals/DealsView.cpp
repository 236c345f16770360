#include "dashboard/deals/DealsView.h"

#include "dashboard/frame/PlaceholderPane.h"

namespace tarnwick::dashboard {

ui::View DealsView::body(ui::Context&) const
{
    return placeholderPane("Deals", "Recent deals");
}

} // namespace tarnwick::dashboard

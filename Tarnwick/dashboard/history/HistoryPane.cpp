#include "dashboard/history/HistoryPane.h"

#include "dashboard/frame/PlaceholderPane.h"

namespace tarnwick::dashboard {

ui::View HistoryPane::body(ui::Context&) const
{
    return placeholderPane("History", "Daily history");
}

} // namespace tarnwick::dashboard

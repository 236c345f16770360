#include "dashboard/history/HistoryView.h"

#include "dashboard/frame/PlaceholderPane.h"

namespace tarnwick::dashboard {

ui::View HistoryView::body(ui::Context&) const
{
    return placeholderPane("History", "Daily history");
}

} // namespace tarnwick::dashboard

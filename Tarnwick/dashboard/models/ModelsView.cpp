#include "dashboard/models/ModelsView.h"

#include "dashboard/frame/PlaceholderPane.h"

namespace tarnwick::dashboard {

ui::View ModelsView::body(ui::Context&) const
{
    return placeholderPane("Models", "Models");
}

} // namespace tarnwick::dashboard

#include "dashboard/models/ModelsPane.h"

#include "dashboard/frame/PlaceholderPane.h"

namespace tarnwick::dashboard {

ui::View ModelsPane::body(ui::Context&) const
{
    return placeholderPane("Models", "Models");
}

} // namespace tarnwick::dashboard

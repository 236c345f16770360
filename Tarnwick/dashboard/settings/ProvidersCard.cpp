#include "dashboard/settings/ProvidersCard.h"

#include "dashboard/frame/SectionCard.h"
#include "ui/Views.h"

namespace tarnwick::dashboard {

ui::View ProvidersCard::body(ui::Context&) const
{
    return sectionCard({.title = "Providers", .content = ui::text("This section is not built yet.").font({.size = 12})});
}

} // namespace tarnwick::dashboard

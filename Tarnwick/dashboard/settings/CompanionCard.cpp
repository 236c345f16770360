#include "dashboard/settings/CompanionCard.h"

#include "dashboard/frame/SectionCard.h"
#include "ui/Views.h"

namespace tarnwick::dashboard {

ui::View CompanionCard::body(ui::Context&) const
{
    return sectionCard({.title = "Companion", .content = ui::text("This section is not built yet.").font({.size = 12})});
}

} // namespace tarnwick::dashboard

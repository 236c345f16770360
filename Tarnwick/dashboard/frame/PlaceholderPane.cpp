#include "dashboard/frame/PlaceholderPane.h"

#include "dashboard/frame/PaneFrame.h"
#include "dashboard/frame/SectionCard.h"
#include "ui/Views.h"

namespace tarnwick::dashboard {

ui::View placeholderPane(std::string title, std::string cardTitle)
{
    return paneFrame({
        paneHeader(std::move(title)),
        sectionCard({.title = std::move(cardTitle),
                     .content = ui::text("This pane is not built yet.").font({.size = 12})}),
    });
}

} // namespace tarnwick::dashboard

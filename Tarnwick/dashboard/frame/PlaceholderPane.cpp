#include "dashboard/frame/PlaceholderPane.h"

#include "app/AppModel.h"
#include "app/AppModelKey.h"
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

ui::View loadingPlaceholder()
{
    return ui::component([](ui::Context& context) {
        const auto& model = context.get<app::AppModelKey>();
        std::string phase = "Reading your computer's history";
        if (model)
            if (const auto& progress = model->analyticsProgress.get())
                phase = progress->phase;
        return ui::text(phase)
            .font({.size = 14.5, .weight = design::FontWeight::medium})
            .frame(ui::View::FlexibleFrame{.maxWidth = ui::infinity, .maxHeight = ui::infinity});
    });
}

} // namespace tarnwick::dashboard

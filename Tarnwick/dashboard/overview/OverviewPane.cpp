#include "dashboard/overview/OverviewPane.h"

#include "analytics/AnalyticsReport.h"
#include "app/AppModel.h"
#include "app/AppModelKey.h"
#include "dashboard/frame/PaneFrame.h"
#include "dashboard/frame/SectionCard.h"
#include "dashboard/overview/OverviewTopBar.h"
#include "design/kit/PreviewRender.h"
#include "ui/Views.h"

#include <string>

namespace tarnwick::dashboard {

ui::View OverviewPane::body(ui::Context& context) const
{
    const auto& model = context.get<app::AppModelKey>();
    const bool preview = context.get<design::IsPreviewRenderKey>();
    std::string detail = "No history yet";
    if (model)
        if (const auto& report = model->report.get())
            detail = std::to_string(report->records.size()) + " usage records";
    return paneFrame(
        {
            ui::when(preview, ui::component(OverviewTopBar{})),
            sectionCard({.title = "Overview", .content = ui::text(detail).font({.size = 12})}),
        },
        preview ? 6 : 54);
}

} // namespace tarnwick::dashboard

#include "dashboard/DashboardView.h"

#include "analytics/AnalyticsReport.h"
#include "app/AppModel.h"
#include "app/AppModelKey.h"
#include "design/TarnwickPalette.h"
#include "ui/Views.h"

#include <cmath>
#include <string>

namespace tarnwick::dashboard {

ui::View DashboardView::body(ui::Context& context) const
{
    const auto& model = context.get<app::AppModelKey>();
    const auto palette = design::TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    std::string tab = "overview";
    std::string detail = "No history yet";
    if (model) {
        tab = std::string(app::rawValue(model->activeTab.get()));
        if (const auto& report = model->report.get())
            detail = std::to_string(report->records.size()) + " usage records";
    }
    return ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 8},
                      {
                          ui::text("Tarnwick — " + tab).font({.size = 22, .weight = design::FontWeight::semibold}),
                          ui::text(detail),
                          ui::spacer(),
                      })
        .padding(24)
        .foreground(ui::Paint(palette.text))
        .frame(ui::View::FlexibleFrame{.maxWidth = INFINITY, .minHeight = 780, .maxHeight = INFINITY,
                                       .alignment = ui::Alignment::topLeading})
        .background(ui::Paint(palette.background));
}

} // namespace tarnwick::dashboard

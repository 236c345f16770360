#include "dashboard/models/ModelsPane.h"

#include "analytics/TarnwickFormat.h"
#include "dashboard/frame/DashboardWatch.h"
#include "dashboard/frame/PaneFrame.h"
#include "dashboard/frame/SectionCard.h"
#include "dashboard/models/ModelCharts.h"
#include "dashboard/models/ModelInspector.h"
#include "dashboard/models/ModelTable.h"
#include "dashboard/overview/DashboardLoadingState.h"
#include "design/TarnwickPalette.h"
#include "model/AppModel.h"
#include "model/AppModelKey.h"
#include "model/ModelAction.h"
#include "ui/Views.h"

#include <memory>

namespace tarnwick::dashboard {
namespace {

// The pane's dated texts, formatted once per dashboard.
struct PeriodTexts
{
    DashboardWatch watch;
    std::string subtitle;
    std::string period;
};

} // namespace

std::string ModelsPane::subtitle(const analytics::DashboardSnapshot& snapshot)
{
    return std::to_string(snapshot.models.size()) + " models \u00B7 " +
           analytics::TarnwickFormat::tokens(snapshot.totalTokens) + " tokens \u00B7 " + snapshot.periodLabel();
}

ui::View ModelsPane::body(ui::Context& context) const
{
    const auto& model = context.get<app::AppModelKey>();
    const auto scheme = context.get<ui::ColorSchemeKey>();
    const auto palette = design::TarnwickPalette::resolve(scheme);
    const auto* snapshot = model ? &model->dashboard.get() : nullptr;
    if (!snapshot || !*snapshot)
        return dashboardLoadingState(model)
            .frame(ui::View::FlexibleFrame{.maxWidth = ui::infinity, .maxHeight = ui::infinity})
            .background(ui::color(palette.background));

    const auto& dashboard = **snapshot;
    const auto texts = context.state(std::make_shared<PeriodTexts>()).get();
    if (texts->watch.changed(*model)) {
        texts->subtitle = subtitle(dashboard);
        texts->period = dashboard.periodLabel();
    }
    const auto selected = model->selectedModel();
    auto table = ui::component(ModelTable{
        dashboard.displayModels,
        selected ? std::optional<std::string>(selected->id()) : std::nullopt,
        app::onModel(model,
                     [](app::AppModel& model, const analytics::ModelSummary& summary) { model.select(summary); }),
    });
    return paneFrame({
        paneHeader("Where it went", texts->subtitle, {.spacing = 3, .subtitleSize = 11.5}),
        ui::hstack({.alignment = ui::VerticalAlignment::top, .spacing = 14},
                   {
                       sectionCard({.title = "By model", .fills = true, .content = table}),
                       selected ? sectionCard({.title = "Inspector",
                                               .fills = true,
                                               .content = ui::component(ModelInspector::make(*selected, dashboard))})
                                      .frame(ui::View::Frame{.width = 320})
                                : ui::View(),
                   })
            .frame(ui::View::FlexibleFrame{.minHeight = 420}),
        sectionCard({.title = "Daily worth \u00B7 " + texts->period,
                     .content = ui::component(DailyWorthChart{scheme, dashboard.daily})
                                    .frame(ui::View::FlexibleFrame{.maxWidth = ui::infinity, .minHeight = 150, .maxHeight = 150})}),
    });
}

} // namespace tarnwick::dashboard

#include "dashboard/overview/OverviewPane.h"

#include "dashboard/frame/PaneFrame.h"
#include "dashboard/frame/SectionCard.h"
#include "dashboard/overview/ActivityHeatmap.h"
#include "dashboard/overview/BangForBuckCard.h"
#include "dashboard/overview/CompactModelList.h"
#include "dashboard/overview/CumulativeChart.h"
#include "dashboard/overview/DashboardLoadingState.h"
#include "dashboard/overview/DiskCard.h"
#include "dashboard/overview/EmptyHistoryState.h"
#include "dashboard/overview/HeroSummary.h"
#include "dashboard/overview/InsightsCard.h"
#include "dashboard/overview/OverviewRow.h"
#include "dashboard/overview/OverviewTopBar.h"
#include "dashboard/overview/WeekStrip.h"
#include "design/TarnwickPalette.h"
#include "design/kit/EntranceModifier.h"
#include "design/kit/PreviewRender.h"
#include "design/kit/WarningLine.h"
#include "model/AppModel.h"
#include "model/AppModelKey.h"
#include "model/ModelAction.h"
#include "ui/Views.h"

#include <memory>

namespace tarnwick::dashboard {

namespace {

using Figures = std::shared_ptr<const OverviewFigures>;

ui::View rightColumn(std::vector<ui::View> children)
{
    return ui::vstack({.alignment = ui::HorizontalAlignment::center, .spacing = 12}, std::move(children))
        .frame(ui::View::Frame{.width = OverviewPane::columnWidth});
}

ui::View firstRow(const Figures& figures, std::vector<InsightsCard::Insight> insights)
{
    const auto& snapshot = figures->snapshot;
    return overviewRow(sectionCard({.title = "Worth vs what you paid",
                                    .trailing = chartLegend(),
                                    .fills = true,
                                    .content = cumulativeChart(*snapshot).frame(
                                        ui::View::FlexibleFrame{.minHeight = 250, .maxHeight = ui::infinity})}),
                       rightColumn({
                           ui::component(BangForBuckCard{snapshot}),
                           ui::component(InsightsCard{figures, std::move(insights)}),
                       }),
                       OverviewPane::columnWidth);
}

ui::View secondRow(const std::shared_ptr<const analytics::DashboardSnapshot>& snapshot,
                   const std::optional<std::string>& coverageNote, std::function<void()> showAllModels,
                   const design::TarnwickPalette& palette)
{
    return overviewRow(
        sectionCard({.title = "Where it went",
                     .fills = true,
                     .content = ui::vstack({.alignment = ui::HorizontalAlignment::leading},
                                           {
                                               ui::when(coverageNote.has_value(), ui::text(coverageNote.value_or(""))
                                                                                      .font({.size = 10.5})
                                                                                      .foreground(palette.tertiary)
                                                                                      .fixedSize(false, true)),
                                               ui::component(CompactModelList{snapshot, std::move(showAllModels)}),
                                           })}),
        rightColumn({
            sectionCard({.title = "Last 12 weeks", .fills = true, .content = activityHeatmap(snapshot->heatmap)}),
            ui::component(DiskCard{snapshot}),
        }),
        OverviewPane::columnWidth);
}

} // namespace

OverviewPane::Content OverviewPane::content(bool hasDashboard, std::uint64_t totalTokens, analytics::HistoryRange range,
                                            analytics::ProviderFilter filter)
{
    if (!hasDashboard)
        return Content::loading;
    if (totalTokens == 0 && range == analytics::HistoryRange::all && filter == analytics::ProviderFilter::both)
        return Content::empty;
    return Content::overview;
}

ui::View OverviewPane::body(ui::Context& context) const
{
    const auto& model = context.get<app::AppModelKey>();
    const auto palette = design::TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    const auto background = [&palette](ui::View view) {
        return view.frame(ui::View::FlexibleFrame{.maxWidth = ui::infinity, .maxHeight = ui::infinity})
            .background(ui::color(palette.background));
    };
    // A pointer: a conditional between the stored optional and nullopt would copy the snapshot.
    const auto* dashboard = model && model->dashboard.get() ? &*model->dashboard.get() : nullptr;
    const auto shown = content(dashboard != nullptr, dashboard ? dashboard->totalTokens : 0,
                               model ? model->historyRange.get() : analytics::HistoryRange::all,
                               model ? model->providerFilter.get() : analytics::ProviderFilter::both);
    if (shown == Content::loading)
        return background(dashboardLoadingState(model));
    if (shown == Content::empty)
        return background(ui::component(
            EmptyHistoryState{app::onModel(model, [](app::AppModel& model) { model.refreshHistory(false); })}));

    const bool preview = context.get<design::IsPreviewRenderKey>();
    const auto figures = context.state(std::make_shared<OverviewFiguresCache>()).get()->figures(*model);
    const auto error = model->analyticsError.get();
    const auto showAllModels =
        app::onModel(model, [](app::AppModel& model) { model.activeTab = app::AppTab::models; });
    auto insights =
        InsightsCard::insights(model->cursorActivity.get(), model->dealEvents(), figures->week, figures->coverageNote);
    return paneFrame(
        {
            ui::when(preview, ui::component(OverviewTopBar{})),
            ui::when(error.has_value(), design::warningLine(error.value_or(""))),
            design::tarnwickEntrance(ui::component(HeroSummary{figures}), 0),
            design::tarnwickEntrance(firstRow(figures, std::move(insights)), 1),
            design::tarnwickEntrance(secondRow(figures->snapshot, figures->coverageNote, showAllModels, palette), 2),
            design::tarnwickEntrance(ui::component(WeekStrip{figures}), 3),
        },
        preview ? previewTopInset : topInset);
}

} // namespace tarnwick::dashboard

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

#include <algorithm>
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

ModelsPane::TableAndInspector::Arrangement ModelsPane::TableAndInspector::arrange(
    const ui::ProposedSize& proposal, const ui::LayoutSubviews& subviews) const
{
    Arrangement a;
    const bool inspector = m_inspector && subviews.size() > 1;
    // The table's fixed columns, and room for its meters.
    const double tableMinimum = subviews[0].sizeThatFits({0.0, std::nullopt}).width() + meterMinimum;
    a.width = proposal.width.value_or(tableMinimum + (inspector ? spacing + inspectorWidth : 0));
    if (!inspector) {
        a.table = {a.width, std::max(rowMinimumHeight, subviews[0].sizeThatFits({a.width, std::nullopt}).height())};
        a.height = a.table.height();
        return a;
    }
    const double besideWidth = std::min(inspectorWidth, a.width - spacing - tableMinimum);
    if (besideWidth >= inspectorMinimumWidth) {
        const double tableWidth = a.width - spacing - besideWidth;
        const double height =
            std::max({rowMinimumHeight, subviews[0].sizeThatFits({tableWidth, std::nullopt}).height(),
                      subviews[1].sizeThatFits({besideWidth, std::nullopt}).height()});
        a.table = {tableWidth, height};
        a.inspector = QRectF(tableWidth + spacing, 0, besideWidth, height);
        a.height = height;
        return a;
    }
    // Too narrow for both side by side: the inspector goes below the table, as wide; each as high as its content.
    a.table = subviews[0].sizeThatFits({a.width, std::nullopt});
    a.table.setWidth(a.width);
    const double below = a.table.height() + spacing;
    a.inspector = QRectF(0, below, a.width, subviews[1].sizeThatFits({a.width, std::nullopt}).height());
    a.height = below + a.inspector.height();
    return a;
}

QSizeF ModelsPane::TableAndInspector::sizeThatFits(const ui::ProposedSize& proposal,
                                                   const ui::LayoutSubviews& subviews) const
{
    if (subviews.empty())
        return {0, 0};
    const Arrangement a = arrange(proposal, subviews);
    return {a.width, a.height};
}

void ModelsPane::TableAndInspector::placeSubviews(const QRectF& bounds, const ui::ProposedSize& proposal,
                                                  const ui::LayoutSubviews& subviews) const
{
    if (subviews.empty())
        return;
    const Arrangement a = arrange(proposal, subviews);
    subviews[0].place(bounds.topLeft(), ui::UnitPoint::topLeading, ui::ProposedSize::of(a.table));
    if (m_inspector && subviews.size() > 1)
        subviews[1].place(bounds.topLeft() + a.inspector.topLeft(), ui::UnitPoint::topLeading,
                          ui::ProposedSize::of(a.inspector.size()));
}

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
    // A newly selected model is said with what the inspector now shows.
    const auto announced = context.announcer();
    const auto announceSelection = [model, announced](const std::optional<std::string>& id) {
        if (const auto now = model->selectedModel(); id && now)
            announced.say(selectionAnnouncement(*now));
    };
    auto table = ui::component(ModelTable{
        dashboard.displayModels,
        selected ? std::optional<std::string>(selected->id()) : std::nullopt,
        app::onModel(model,
                     [](app::AppModel& model, const analytics::ModelSummary& summary) { model.select(summary); }),
    });
    return paneFrame({
        paneHeader("Where it went", texts->subtitle, {.spacing = 3, .subtitleSize = 11.5}),
        ui::layout(std::make_shared<TableAndInspector>(bool(selected)),
                   {
                       sectionCard({.title = "By model", .fills = true, .content = table}),
                       selected ? sectionCard({.title = "Inspector",
                                               .fills = true,
                                               .content = ui::component(ModelInspector::make(*selected, dashboard))})
                                : ui::View(),
                   }),
        sectionCard({.title = "Daily worth \u00B7 " + texts->period,
                     .content = ui::component(DailyWorthChart{scheme, dashboard.daily})
                                    .frame(ui::View::FlexibleFrame{.maxWidth = ui::infinity, .minHeight = 150, .maxHeight = 150})}),
    })
        .accessibilityAnnouncement(announced)
        // The user's choice, not the first model shown when there is none.
        .onChange(model->selectedModelID.get(), announceSelection);
}

std::string ModelsPane::selectionAnnouncement(const analytics::ModelSummary& model)
{
    return "Inspector: " + ModelRow::accessibilityLabel(model);
}

} // namespace tarnwick::dashboard

#include "dashboard/history/HistoryPane.h"

#include "dashboard/frame/MethodText.h"
#include "dashboard/frame/PaneFrame.h"
#include "dashboard/frame/SectionCard.h"
#include "dashboard/history/DailyHistoryCard.h"
#include "dashboard/history/HistoryMethodText.h"
#include "dashboard/overview/DashboardLoadingState.h"
#include "design/TarnwickPalette.h"
#include "design/kit/SednikButton.h"
#include "model/AppModel.h"
#include "model/AppModelKey.h"
#include "model/ModelAction.h"
#include "ui/Views.h"

#include <memory>
#include <vector>

namespace tarnwick::dashboard {

namespace {

ui::View paragraphs(const std::vector<std::string>& texts)
{
    std::vector<ui::View> views;
    for (const auto& text : texts)
        views.push_back(methodText(text));
    return ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 8}, std::move(views));
}

std::vector<ui::View> methodology(const analytics::DashboardSnapshot& snapshot, bool indexing,
                                  std::function<void()> rebuild, const design::TarnwickPalette& palette)
{
    static const analytics::AnalyticsReport emptyReport;
    const auto& report = snapshot.report ? *snapshot.report : emptyReport;

    std::vector<ui::View> plans;
    for (const auto& assumption : snapshot.planAssumptions)
        plans.push_back(methodText(HistoryMethodText::plan(assumption)).id(ui::IdKey(assumption.id())));
    plans.push_back(methodText(std::string(HistoryMethodText::planClosing)));

    const auto check = HistoryMethodText::reconciliation(report.reconciliationIssues());
    return {
        ui::text("How the numbers are made")
            .font({.size = 13, .weight = design::FontWeight::bold})
            .kerning(0.4)
            .textCase(ui::TextCase::uppercase)
            .foreground(palette.secondary)
            .padding(ui::Edges::top, 8),
        sectionCard({.title = "Measured on this computer", .content = paragraphs(HistoryMethodText::measured(report))}),
        sectionCard({.title = "\u201CWorth\u201D \u2014 what this would cost \u00E0 la carte",
                     .content = paragraphs(HistoryMethodText::worth(snapshot))}),
        sectionCard({.title = "\u201CWhat you paid\u201D \u2014 plan cost",
                     .content = ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 8}, std::move(plans))}),
        sectionCard(
            {.title = "Reconciliation",
             .content = ui::vstack(
                 {.alignment = ui::HorizontalAlignment::leading, .spacing = 12},
                 {
                     ui::hstack({.alignment = ui::VerticalAlignment::center},
                                {
                                    methodText(check.text).layoutPriority(1),
                                    ui::spacer(),
                                    ui::symbol(check.passes ? "checkmark.seal.fill" : "exclamationmark.triangle.fill")
                                        .font({.size = 16})
                                        .foreground(check.passes ? palette.good : palette.warn),
                                }),
                     design::SednikButton::titled(std::string(HistoryPane::rebuildTitle),
                                                  {.variant = design::SednikButtonVariant::outline,
                                                   .size = design::SednikButtonSize::small},
                                                  std::move(rebuild))
                         .disabled(indexing),
                 })}),
    };
}

} // namespace

ui::View HistoryPane::body(ui::Context& context) const
{
    const auto& model = context.get<app::AppModelKey>();
    const auto palette = design::TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    const auto report = model ? model->report.get() : nullptr;
    const auto* snapshot = model ? &model->dashboard.get() : nullptr;

    auto showReport = design::SednikButton::titled(std::string(showReportTitle), "doc.text.magnifyingglass",
                                                   {.variant = design::SednikButtonVariant::outline,
                                                    .size = design::SednikButtonSize::small,
                                                    .hasIcon = true},
                                                   app::onModel(model, [](app::AppModel& model) {
                                                       model.revealRawActivity();
                                                   }))
                          .disabled(report == nullptr)
                          .help(std::string(showReportHelp));

    std::vector<ui::View> children{
        paneHeader("History", "Your day-by-day activity on this computer",
                   {.spacing = 3, .subtitleSize = 11.5, .trailing = showReport}),
        ui::when(report != nullptr, ui::component(DailyHistoryCard{report, 0, 14}).id("daily")),
    };
    if (snapshot && *snapshot) {
        const auto rebuild = app::onModel(model, [](app::AppModel& model) { model.refreshHistory(true); });
        for (auto& view : methodology(**snapshot, model->isIndexingHistory.get(), rebuild, palette))
            children.push_back(std::move(view));
    } else {
        children.push_back(dashboardLoadingState(model).frame(ui::View::FlexibleFrame{.minHeight = 300}));
    }
    return paneFrame(std::move(children));
}

} // namespace tarnwick::dashboard

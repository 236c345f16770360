#include "dashboard/history/HistoryPane.h"

#include "dashboard/frame/MethodText.h"
#include "dashboard/frame/PaneFrame.h"
#include "dashboard/frame/SectionCard.h"
#include "dashboard/history/DailyHistoryCard.h"
#include "dashboard/history/HistoryMethodText.h"
#include "dashboard/overview/DashboardLoadingState.h"
#include "design/TarnwickPalette.h"
#include "design/kit/SednikButton.h"
#include "design/kit/WarningLine.h"
#include "model/AppModel.h"
#include "model/AppModelKey.h"
#include "model/ModelAction.h"
#include "ui/Views.h"

#include <memory>
#include <string>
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

// What the last rebuild the user asked for gave, shown beside its button until the next one.
struct RebuildResult
{
    std::string text;
    bool failed = false;

    bool operator==(const RebuildResult&) const = default;
};

std::vector<ui::View> methodology(const analytics::DashboardSnapshot& snapshot, bool indexing,
                                  std::function<void()> rebuild, ui::Binding<bool> headingFocused,
                                  const RebuildResult& rebuilt, const design::TarnwickPalette& palette)
{
    static const analytics::AnalyticsReport emptyReport;
    const auto& report = snapshot.report ? *snapshot.report : emptyReport;

    std::vector<ui::View> plans;
    for (const auto& assumption : snapshot.planAssumptions)
        plans.push_back(methodText(HistoryMethodText::plan(assumption)).id(ui::IdKey(assumption.id())));
    plans.push_back(methodText(std::string(HistoryMethodText::planClosing)));

    const auto check = HistoryMethodText::reconciliation(report.reconciliationIssues());
    return {
        // A heading; "How the math works" brings the keyboard here (it is no Tab stop of its own).
        ui::text(std::string(HistoryPane::methodologyTitle))
            .font({.size = 13, .weight = design::FontWeight::bold})
            .kerning(0.4)
            .textCase(ui::TextCase::uppercase)
            .foreground(palette.secondary)
            .focusable({.focused = std::move(headingFocused), .tabStop = false})
            .accessibilityElement(ui::AccessibilityChildren::combine)
            .accessibilityLabel(std::string(HistoryPane::methodologyTitle))
            .accessibilityTraits(ui::AccessibilityTraits::header)
            .padding(ui::Edges::top, 8),
        sectionCard({.title = "Measured on this computer", .content = paragraphs(HistoryMethodText::measured(report))}),
        sectionCard({.title = "\u201CWorth\u201D \u2014 what this would cost \u00E0 la carte",
                     .content = paragraphs(HistoryMethodText::worth(snapshot))}),
        sectionCard(
            {.title = "\u201CWhat you paid\u201D \u2014 plan cost",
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
                     // The result beside the button: in sight wherever the button is.
                     ui::hstack(
                         {.alignment = ui::VerticalAlignment::center, .spacing = 12},
                         {
                             design::SednikButton::titled(std::string(HistoryPane::rebuildTitle),
                                                          {.variant = design::SednikButtonVariant::outline,
                                                           .size = design::SednikButtonSize::small},
                                                          std::move(rebuild))
                                 .disabled(indexing)
                                 .fixedSize(),
                             ui::when(!rebuilt.text.empty(),
                                      ui::text(rebuilt.text)
                                          .font({.size = 11})
                                          .foreground(palette.ink(rebuilt.failed ? palette.critical : palette.good))
                                          .fixedSize(false, true)),
                         }),
                 })}),
    };
}

} // namespace

std::string HistoryPane::revealFailedText(const std::string& reason)
{
    return "Could not show the report: " + reason;
}

std::string HistoryPane::rebuildFailedAnnouncement(const std::string& error)
{
    return "History index not rebuilt: " + error;
}

ui::View HistoryPane::body(ui::Context& context) const
{
    const auto& model = context.get<app::AppModelKey>();
    // A rebuild the user asked for is said to be done when the scan ends.
    const auto rebuildAsked = context.state(false);
    const auto rebuilt = context.state(RebuildResult{});
    // Why "Show Raw Report" showed nothing, until it shows the report.
    const auto revealFailure = context.state<std::string>("");
    const auto announced = context.announcer();
    // Whether the methodology heading holds focus; the model's request moves it there.
    const auto headingFocused = context.state(false);
    const auto takeRequest = [model, headingFocused] {
        if (!model || !model->methodologyRequested.get())
            return;
        model->methodologyRequested = false;
        headingFocused.set(true);
    };
    const auto palette = design::TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    const auto report = model ? model->report.get() : nullptr;
    const auto* snapshot = model ? &model->dashboard.get() : nullptr;

    auto showReport = design::SednikButton::titled(std::string(showReportTitle), "doc.text.magnifyingglass",
                                                   {.variant = design::SednikButtonVariant::outline,
                                                    .size = design::SednikButtonSize::small,
                                                    .hasIcon = true},
                                                   app::onModel(model, [revealFailure, announced](app::AppModel& model) {
                                                       revealFailure.set("");
                                                       model.revealRawActivity([revealFailure, announced](
                                                                                   const platform::Error& error) {
                                                           revealFailure.set(revealFailedText(error.message));
                                                           announced.say(revealFailedText(error.message));
                                                       });
                                                   }))
                          .disabled(report == nullptr)
                          .help(std::string(showReportHelp));

    std::vector<ui::View> children{
        paneHeader("History", "Your day-by-day activity on this computer",
                   {.spacing = 3, .subtitleSize = 11.5, .trailing = showReport}),
        ui::when(!revealFailure.get().empty(), design::warningLine(revealFailure.get())),
        ui::when(report != nullptr, ui::component(DailyHistoryCard{report, 0, 14}).id("daily")),
    };
    if (snapshot && *snapshot) {
        const auto rebuild = app::onModel(model, [rebuildAsked, rebuilt](app::AppModel& model) {
            rebuildAsked.set(!model.isIndexingHistory.get());
            rebuilt.set({});
            model.refreshHistory(true);
        });
        for (auto& view :
             methodology(**snapshot, model->isIndexingHistory.get(), rebuild, headingFocused, rebuilt.get(), palette))
            children.push_back(std::move(view));
    } else {
        children.push_back(dashboardLoadingState(model).frame(ui::View::FlexibleFrame{.minHeight = 300}));
    }
    const bool indexing = model && model->isIndexingHistory.get();
    const bool requested = model && model->methodologyRequested.get();
    return paneFrame(std::move(children))
        .accessibilityAnnouncement(announced)
        .onAppear(takeRequest)
        .onChange(requested, [takeRequest](const bool&) { takeRequest(); })
        .onChange(indexing, [model, rebuildAsked, rebuilt, announced](const bool& now) {
            if (now || !rebuildAsked.get() || !model)
                return;
            rebuildAsked.set(false);
            const auto& error = model->analyticsError.get();
            const std::string said = error ? rebuildFailedAnnouncement(*error) : std::string(rebuiltAnnouncement);
            rebuilt.set({said, error.has_value()});
            announced.say(said);
        });
}

} // namespace tarnwick::dashboard

#include "dashboard/overview/DashboardLoadingState.h"

#include "design/TarnwickPalette.h"
#include "design/kit/SednikButton.h"
#include "design/kit/SednikEnvironment.h"
#include "design/kit/SednikProgress.h"
#include "model/AppModel.h"
#include "model/ModelAction.h"
#include "ui/Views.h"

#include <algorithm>
#include <cmath>

namespace tarnwick::dashboard {

std::optional<std::string> DashboardLoadingState::counter(const std::optional<analytics::AnalyticsProgress>& progress)
{
    if (!progress || progress->totalFiles < 1)
        return std::nullopt;
    const double percent = std::trunc(progress->fraction() * 100);
    const long long shown = std::isfinite(percent) ? static_cast<long long>(std::clamp(percent, 0.0, 100.0)) : 0;
    return std::to_string(progress->completedFiles) + " of " + std::to_string(progress->totalFiles) +
           " sessions \u00B7 " + std::to_string(shown) + "%";
}

ui::View DashboardLoadingState::body(ui::Context& context) const
{
    const auto palette = design::TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    const auto count = counter(progress);
    const auto violet = palette.valueViolet;

    return ui::vstack({.alignment = ui::HorizontalAlignment::center, .spacing = 18},
                      {
                          design::sednikProgress(progress ? progress->fraction() : 0)
                              .transformEnvironment<design::SednikPaletteKey>(
                                  [violet](design::SednikPalette& kit) { kit.primary = violet; })
                              .frame(ui::View::Frame{.width = 340}),
                          ui::text(progress ? progress->phase : std::string(idlePhase))
                              .font({.size = 14.5, .weight = design::FontWeight::medium}),
                          ui::when(count.has_value(),
                                   ui::text(count.value_or(""))
                                       .font({.size = 11, .design = design::FontDescription::Design::monospaced})
                                       .foreground(palette.secondary)),
                          ui::when(error.has_value(), ui::text(error.value_or(""))
                                                          .font({.size = 11.5})
                                                          .foreground(palette.ink(palette.critical))
                                                          .multilineTextAlignment(ui::TextAlignment::center)),
                          ui::when(error.has_value(),
                                   design::SednikButton::titled(
                                       "Try again",
                                       {.variant = design::SednikButtonVariant::outline,
                                        .size = design::SednikButtonSize::small},
                                       tryAgain)),
                          ui::text(privacyNote).font({.size = 10.5}).foreground(palette.tertiary),
                      })
        .frame(ui::View::FlexibleFrame{.maxWidth = ui::infinity, .maxHeight = ui::infinity});
}

ui::View dashboardLoadingState(const std::shared_ptr<app::AppModel>& model)
{
    if (!model)
        return ui::component(DashboardLoadingState{});
    return ui::component(DashboardLoadingState{
        model->analyticsProgress.get(),
        model->analyticsError.get(),
        app::onModel(model, [](app::AppModel& model) { model.refreshHistory(false); }),
    });
}

} // namespace tarnwick::dashboard

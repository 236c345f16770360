#include "dashboard/overview/CompactModelList.h"

#include "analytics/SpokenFigures.h"
#include "analytics/TarnwickFormat.h"
#include "design/TarnwickPalette.h"
#include "design/kit/Hairline.h"
#include "design/kit/MeterBar.h"
#include "design/kit/SednikBareButtonStyle.h"
#include "ui/Views.h"

#include <algorithm>

namespace tarnwick::dashboard {

std::vector<CompactModelList::Line> CompactModelList::lines(const analytics::DashboardSnapshot& snapshot)
{
    double maxShare = 0;
    for (const auto& model : snapshot.displayModels)
        maxShare = std::max(maxShare, model.share);
    std::vector<Line> result;
    for (const auto& model : snapshot.displayModels)
        result.push_back({analytics::TarnwickFormat::modelDisplayName(model.model), model.harness,
                          maxShare > 0 ? model.share / maxShare : 0,
                          analytics::TarnwickFormat::percentage(model.share, 1),
                          analytics::TarnwickFormat::money(model.apiEquivalent, true)});
    return result;
}

ui::View CompactModelList::body(ui::Context& context) const
{
    if (!snapshot)
        return {};
    const auto palette = design::TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    const auto& models = snapshot->displayModels;
    const auto shown = lines(*snapshot);
    std::vector<ui::View> rows;
    for (std::size_t i = 0; i < models.size(); ++i) {
        const auto& model = models[i];
        const auto& line = shown[i];
        const bool last = model.id() == models.back().id();
        auto row =
            ui::hstack(
                {.alignment = ui::VerticalAlignment::center, .spacing = 10},
                {
                    ui::vstack(
                        {.alignment = ui::HorizontalAlignment::leading, .spacing = 1},
                        {
                            ui::text(line.name).font({.size = 12, .weight = design::FontWeight::semibold}).lineLimit(1),
                            ui::text(line.harness).font({.size = 9.5}).foreground(palette.tertiary),
                        })
                        .frame(ui::View::Frame{.width = 150, .alignment = ui::Alignment::leading}),
                    design::meterBar({.fraction = line.meter, .provider = model.provider, .height = 7})
                        .accessibilityHidden(),
                    ui::text(line.share)
                        .font({.size = 11.5, .weight = design::FontWeight::semibold})
                        .monospacedDigit()
                        .lineLimit(1)
                        .frame(ui::View::Frame{.width = 48, .alignment = ui::Alignment::trailing}),
                    ui::text(line.worth)
                        .font({.size = 11.5})
                        .monospacedDigit()
                        .foreground(palette.secondary)
                        .lineLimit(1)
                        .frame(ui::View::Frame{.width = 52, .alignment = ui::Alignment::trailing}),
                })
                .padding(ui::Edges::vertical, 6.5)
                .accessibilityElement(ui::AccessibilityChildren::combine)
                .accessibilityLabel(analytics::SpokenFigures::joined(
                    {line.name, line.harness, analytics::SpokenFigures::figure(line.share),
                     analytics::SpokenFigures::figure(line.worth)}));
        rows.push_back(ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0},
                                  {row, ui::when(!last, design::hairline())})
                           .id(ui::IdKey(model.id())));
    }

    if (rows.empty())
        rows.push_back(ui::text(std::string(noUsage))
                           .font({.size = 12})
                           .foreground(palette.secondary)
                           .padding(ui::Edges::vertical, 6.5));

    const auto link = ui::hstack({.alignment = ui::VerticalAlignment::center},
                                 {
                                     ui::spacer(),
                                     ui::button(
                                         showAllModels,
                                         ui::text("All models \u2192")
                                             .font({.size = 11, .weight = design::FontWeight::medium})
                                             .foreground(palette.ink(palette.valueViolet)))
                                         .buttonStyle(design::SednikBareButtonStyle::sednikBare()),
                                 })
                          .padding(ui::Edges::top, 8);
    return ui::vstack(
        {.alignment = ui::HorizontalAlignment::leading, .spacing = 0},
        {ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, std::move(rows)), link});
}

} // namespace tarnwick::dashboard

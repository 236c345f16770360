#include "dashboard/models/ModelInspector.h"

#include "analytics/DashboardCalculator.h"
#include "analytics/TarnwickFormat.h"
#include "dashboard/models/ModelCharts.h"
#include "design/TarnwickPalette.h"
#include "menubar/BrandLogo.h"
#include "ui/Views.h"

namespace tarnwick::dashboard {

ui::View InspectorLine::body(ui::Context& context) const
{
    const auto palette = design::TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    return ui::hstack({.alignment = ui::VerticalAlignment::center},
                      {
                          ui::text(label).foreground(palette.secondary).lineLimit(1).layoutPriority(1),
                          ui::spacer(),
                          ui::text(value)
                              .font({.size = 12, .design = design::FontDescription::Design::monospaced})
                              .monospacedDigit()
                              .foreground(palette.text),
                      })
        .font({.size = 12});
}

std::vector<InspectorLine> ModelInspector::lines(const analytics::ModelSummary& model)
{
    using namespace analytics::TarnwickFormat;
    return {
        {"Tokens", tokens(model.tokens)},
        {"Worth at pay-per-use rates", money(model.apiEquivalent, false)},
        {"Share of your usage", percentage(model.share, 1)},
        {"Requests", integer(model.events)},
    };
}

ModelInspector ModelInspector::make(const analytics::ModelSummary& model, const analytics::DashboardSnapshot& snapshot)
{
    return {model, analytics::DashboardCalculator::modelDaily(model, snapshot, 7)};
}

PricingNote ModelInspector::pricingNote(const analytics::ModelSummary& model)
{
    if (model.pricingQuality == analytics::PricingQuality::proxy)
        return {"questionmark.circle", "Priced like " + model.pricingReference, true};
    return {"checkmark.seal", "Priced from the public rate card", false};
}

ui::View ModelInspector::body(ui::Context& context) const
{
    const auto scheme = context.get<ui::ColorSchemeKey>();
    const auto palette = design::TarnwickPalette::resolve(scheme);
    const auto note = pricingNote(model);
    const auto noteColor = note.proxy ? palette.planGold : palette.secondary;
    std::vector<ui::View> figureLines;
    for (const auto& line : lines(model))
        figureLines.push_back(ui::component(line));
    return ui::vstack(
        {.alignment = ui::HorizontalAlignment::leading, .spacing = 13},
        {
            ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 9},
                       {
                           model.provider ? menubar::brandLogo(*model.provider, 22) : ui::View(),
                           ui::text(analytics::TarnwickFormat::modelDisplayName(model.model))
                               .font({.size = 15, .weight = design::FontWeight::semibold})
                               .lineLimit(1)
                               .help(model.model),
                       }),
            ui::vstack({.spacing = 7}, std::move(figureLines)),
            ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 6},
                       {
                           ui::symbol(note.symbol),
                           ui::text(note.text).lineLimit(2),
                       })
                .font({.size = 9.5})
                .foreground(noteColor)
                .help(model.pricingReference),
            ui::text("Last 7 days").font({.size = 10.5}).foreground(palette.secondary),
            ui::component(ModelSparkline{scheme, points, palette.chartAccent(model.provider)})
                .frame(ui::View::FlexibleFrame{.maxWidth = ui::infinity, .minHeight = 96, .maxHeight = 96}),
            ui::spacer(0),
        });
}

} // namespace tarnwick::dashboard

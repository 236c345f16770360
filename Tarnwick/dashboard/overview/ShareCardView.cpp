#include "dashboard/overview/ShareCardView.h"

#include "analytics/TarnwickFormat.h"
#include "dashboard/overview/OverviewTexts.h"
#include "design/TarnwickPalette.h"
#include "ui/Views.h"

namespace tarnwick::dashboard {

std::optional<std::string> ShareCardView::planLine(const analytics::DashboardCalculator::WeekSummary& week)
{
    if (!(week.planCost > 0))
        return std::nullopt;
    return "for about " + OverviewTexts::wholeDollars(week.planCost) + " of subscription";
}

std::optional<std::string> ShareCardView::lifetimeLine(double worth, double plan)
{
    if (!(plan > 0 && plan <= worth))
        return std::nullopt;
    return "Lifetime: plans paid for themselves " + OverviewTexts::multiple(worth / plan);
}

ui::View ShareCardView::body(ui::Context&) const
{
    const auto& palette = design::TarnwickPalette::dark();
    const auto plans = planLine(week);
    const auto lifetime = lifetimeLine(worth, plan);
    const auto rounded = [](double size, design::FontWeight weight) {
        return design::FontDescription{
            .size = size, .weight = weight, .design = design::FontDescription::Design::rounded};
    };
    const auto content =
        ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0},
                   {
                       ui::text("MY WEEK WITH AI")
                           .font({.size = 13, .weight = design::FontWeight::bold})
                           .kerning(2.2)
                           .foreground(palette.tertiary),
                       ui::spacer(),
                       ui::text({{.text = analytics::TarnwickFormat::money(week.apiEquivalent, false),
                                  .foreground = palette.valueViolet},
                                 {.text = " of work"}})
                           .font(rounded(54, design::FontWeight::bold))
                           .monospacedDigit()
                           .lineLimit(1),
                       ui::when(plans.has_value(), ui::text(plans.value_or(""))
                                                       .font({.size = 21, .weight = design::FontWeight::medium})
                                                       .foreground(palette.secondary)
                                                       .padding(ui::Edges::top, 6)),
                       ui::when(lifetime.has_value(), ui::text(lifetime.value_or(""))
                                                          .font({.size = 15})
                                                          .foreground(palette.tertiary)
                                                          .padding(ui::Edges::top, 14)),
                       ui::spacer(),
                       ui::hstack({.alignment = ui::VerticalAlignment::center},
                                  {
                                      ui::text("Measured locally \u00B7 nothing left this computer")
                                          .font({.size = 12.5})
                                          .foreground(palette.tertiary),
                                      ui::spacer(),
                                      ui::text(webAddress)
                                          .font({.size = 14, .weight = design::FontWeight::bold})
                                          .foreground(palette.valueViolet),
                                  }),
                   })
            .padding(40)
            .frame(ui::View::FlexibleFrame{
                .maxWidth = ui::infinity, .maxHeight = ui::infinity, .alignment = ui::Alignment::topLeading});
    return ui::zstack(
               {
                   ui::color(design::Color{0.051, 0.051, 0.055, 1}),
                   ui::color(ui::Gradient::radial({palette.valueViolet.opacity(0.16), palette.valueViolet.opacity(0)},
                                                  ui::UnitPoint{0.85, 0.10}, 10, 430)),
                   content,
               })
        .foreground(palette.text)
        .frame(ui::View::Frame{.width = width, .height = height})
        .colorScheme(design::ColorScheme::dark);
}

} // namespace tarnwick::dashboard

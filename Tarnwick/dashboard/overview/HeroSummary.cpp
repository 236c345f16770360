#include "dashboard/overview/HeroSummary.h"

#include "analytics/TarnwickFormat.h"
#include "dashboard/overview/OverviewTexts.h"
#include "design/TarnwickPalette.h"
#include "design/TarnwickType.h"
#include "design/kit/LiquidText.h"
#include "ui/Views.h"

namespace tarnwick::dashboard {

using analytics::TarnwickFormat::money;

HeroSummary::Headline HeroSummary::headline(double worth, double plan)
{
    if (plan > 0 && plan <= worth)
        return {Headline::Kind::paidOff, "Your plans paid for themselves ", OverviewTexts::multiple(worth / plan), ""};
    if (plan > 0)
        return {Headline::Kind::partPaid,
                "Your plans are " + std::to_string(OverviewTexts::roundedHalfAway(worth / plan * 100)) +
                    "% paid back \u2014 so far",
                "", ""};
    return {Headline::Kind::noPlan, "Worth ", money(worth, false), " \u00E0 la carte"};
}

std::string HeroSummary::summary(const analytics::DashboardSnapshot& snapshot)
{
    std::string text = analytics::TarnwickFormat::tokens(snapshot.totalTokens) + " tokens \u00B7 worth " +
                       money(snapshot.apiEquivalent, false) + " \u00E0 la carte";
    if (snapshot.planEquivalent > 0)
        text += " \u00B7 you paid about " + money(snapshot.planEquivalent, false);
    return text;
}

std::string HeroSummary::caption(const analytics::DashboardSnapshot& snapshot)
{
    return "Since " + snapshot.periodLabel() + " \u00B7 on this computer";
}

ui::View HeroSummary::body(ui::Context& context) const
{
    if (!figures || !figures->snapshot)
        return {};
    const auto& snapshot = figures->snapshot;
    const auto palette = design::TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    const auto font = design::TarnwickType::display(30, design::FontWeight::bold);
    const Headline line = headline(snapshot->apiEquivalent, snapshot->planEquivalent);

    ui::View headlineView;
    switch (line.kind) {
    case Headline::Kind::paidOff:
        headlineView = ui::hstack(
            {.alignment = ui::VerticalAlignment::center, .spacing = 0},
            {
                ui::text(line.lead),
                design::liquidText(line.figure, font,
                                   {palette.valueViolet, design::Color::fromHex("7EB0FF").value_or(palette.codex),
                                    palette.valueViolet}),
            });
        break;
    case Headline::Kind::partPaid:
        headlineView = ui::text(line.lead);
        break;
    case Headline::Kind::noPlan:
        headlineView = ui::text(
            {{.text = line.lead}, {.text = line.figure, .foreground = palette.valueViolet}, {.text = line.tail}});
        break;
    }

    const auto pill = ui::text("estimate")
                          .font({.size = 9.5, .weight = design::FontWeight::semibold})
                          .kerning(0.4)
                          .foreground(palette.tertiary)
                          .padding(ui::EdgeInsets{.top = 2, .leading = 6, .bottom = 2, .trailing = 6})
                          .overlay(ui::Shape::roundedRectangle(4).stroke(palette.border, 1))
                          .fixedSize()
                          .help(estimateHelp);

    return ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 7},
                      {
                          ui::text(figures->caption)
                              .font({.size = 10.5, .weight = design::FontWeight::bold})
                              .kerning(0.9)
                              .textCase(ui::TextCase::uppercase)
                              .foreground(palette.tertiary),
                          headlineView.font(font).kerning(-0.4),
                          ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 8},
                                     {
                                         ui::text(summary(*snapshot))
                                             .font({.size = 13.5})
                                             .foreground(palette.secondary)
                                             .monospacedDigit(),
                                         pill,
                                     }),
                      })
        .padding(ui::Edges::horizontal, 4);
}

} // namespace tarnwick::dashboard

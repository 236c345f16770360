#include "dashboard/models/ModelTable.h"

#include "analytics/SpokenFigures.h"
#include "analytics/TarnwickFormat.h"
#include "design/kit/Hairline.h"
#include "design/kit/MeterBar.h"
#include "design/kit/SednikBareButtonStyle.h"
#include "ui/Views.h"

#include <algorithm>

namespace tarnwick::dashboard {

namespace {

using Design = design::FontDescription::Design;

ui::View headerLabel(std::string label, double width, ui::HorizontalAlignment alignment)
{
    return ui::text(std::move(label)).frame(ui::View::Frame{.width = width, .alignment = {alignment, ui::VerticalAlignment::center}});
}

} // namespace

double ModelRow::meterFraction(double share, double topShare)
{
    return topShare > 0 ? share / topShare : 0;
}

design::Color ModelRow::fill(bool selected, bool hovering, const design::TarnwickPalette& palette)
{
    if (selected)
        return palette.surfaceRaised;
    if (hovering)
        return palette.text.opacity(0.04);
    return palette.text.opacity(0);
}

std::string ModelRow::accessibilityLabel(const analytics::ModelSummary& row)
{
    return analytics::SpokenFigures::joined(
        {analytics::TarnwickFormat::modelDisplayName(row.model), analytics::SpokenFigures::tokens(row.tokens),
         analytics::SpokenFigures::figure(analytics::TarnwickFormat::percentage(row.share, 1)) + " of your usage",
         analytics::SpokenFigures::money(row.apiEquivalent, true) + " worth"});
}

ui::View ModelRow::body(ui::Context& context) const
{
    const auto palette = design::TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    auto hovering = context.state(false);
    const bool hovered = hovering.get();
    const auto shape = ui::Shape::roundedRectangle(7);
    const auto label =
        ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 12},
                   {
                       ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 7},
                                  {
                                      ui::text(analytics::TarnwickFormat::modelDisplayName(row.model))
                                          .font({.size = 12.5, .weight = design::FontWeight::medium})
                                          .lineLimit(1)
                                          .foreground(palette.text)
                                          .help(row.model),
                                      ui::when(row.pricingQuality == analytics::PricingQuality::proxy,
                                               ui::text("~")
                                                   .font({.size = 11, .weight = design::FontWeight::bold})
                                                   .foreground(palette.tertiary)
                                                   .help(std::string(proxyHelp))),
                                  })
                           .frame(ui::View::Frame{.width = 190, .alignment = ui::Alignment::leading}),
                       ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 9},
                                  {
                                      design::meterBar({.fraction = meterFraction(row.share, topShare),
                                                        .provider = row.provider,
                                                        .height = 7})
                                          .accessibilityHidden(),
                                      ui::text(analytics::TarnwickFormat::percentage(row.share, 1))
                                          .font({.size = 11, .design = Design::monospaced})
                                          .foreground(palette.secondary)
                                          .frame(ui::View::Frame{.width = 44, .alignment = ui::Alignment::trailing}),
                                  })
                           .frame(ui::View::FlexibleFrame{.maxWidth = ui::infinity}),
                       ui::text(analytics::TarnwickFormat::tokens(row.tokens))
                           .font({.size = 11.5, .design = Design::monospaced})
                           .foreground(palette.text)
                           .frame(ui::View::Frame{.width = 70, .alignment = ui::Alignment::trailing}),
                       ui::text(analytics::TarnwickFormat::money(row.apiEquivalent, true))
                           .font({.size = 11.5, .weight = design::FontWeight::semibold, .design = Design::monospaced})
                           .foreground(palette.text)
                           .frame(ui::View::Frame{.width = 62, .alignment = ui::Alignment::trailing}),
                   })
            .monospacedDigit()
            .padding(ui::EdgeInsets{.top = 8, .leading = 8, .bottom = 8, .trailing = 8})
            .background(ui::Paint(fill(selected, hovered, palette)), shape)
            .contentShape(ui::Shape::rectangle());
    // The folded row selects nothing, but the keyboard still reaches it to read its figures.
    const ui::View control = row.isFolded()
                                 ? label.focusable()
                                 : ui::button(select, label).buttonStyle(design::SednikBareButtonStyle::sednikBare());
    return control.accessibilityElement(ui::AccessibilityChildren::combine)
        .accessibilityLabel(accessibilityLabel(row))
        .accessibilityTraits(selected ? ui::AccessibilityTraits::selected : ui::AccessibilityTraits::none)
        .onHover([hovering](bool inside) { hovering.set(inside); })
        .animation(ui::Animation::easeOut(0.12), hovered);
}

double ModelTable::topShare(const std::vector<analytics::ModelSummary>& rows)
{
    if (rows.empty())
        return 1;
    double top = rows.front().share;
    for (const auto& row : rows)
        top = std::max(top, row.share);
    return top;
}

ui::View ModelTable::body(ui::Context& context) const
{
    const auto palette = design::TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    const double top = topShare(rows);
    std::vector<ui::View> entries;
    entries.reserve(rows.size() + 1);
    entries.push_back(ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 12},
                                 {
                                     headerLabel("Model", 190, ui::HorizontalAlignment::leading),
                                     ui::text("Share").frame(ui::View::FlexibleFrame{.maxWidth = ui::infinity,
                                                                                     .alignment = ui::Alignment::leading}),
                                     headerLabel("Tokens", 70, ui::HorizontalAlignment::trailing),
                                     headerLabel("Worth", 62, ui::HorizontalAlignment::trailing),
                                 })
                          .font({.size = 10, .weight = design::FontWeight::semibold})
                          .kerning(0.4)
                          .textCase(ui::TextCase::uppercase)
                          .foreground(palette.tertiary)
                          .padding(ui::EdgeInsets{.top = 0, .leading = 8, .bottom = 10, .trailing = 8}));
    bool first = true;
    for (const auto& row : rows) {
        const auto id = row.id();
        const auto select = this->select;
        auto makeRow = ui::component(ModelRow{row, top, selectedID && *selectedID == id, [select, row] {
                                                  if (select)
                                                      select(row);
                                              }});
        entries.push_back(ui::vstack({.spacing = 0}, {first ? ui::View() : design::hairline().opacity(0.5), makeRow})
                              .id(ui::IdKey(id)));
        first = false;
    }
    return ui::vstack({.alignment = ui::HorizontalAlignment::center, .spacing = 0}, std::move(entries));
}

} // namespace tarnwick::dashboard

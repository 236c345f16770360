#include "dashboard/frame/SectionCard.h"

#include "design/TarnwickPalette.h"
#include "design/TarnwickType.h"
#include "ui/Views.h"

namespace tarnwick::dashboard {

ui::View SectionCard::body(ui::Context& context) const
{
    const auto palette = design::TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    const auto shape = ui::Shape::roundedRectangle(13);
    auto heading = ui::text(title)
                       .font(design::TarnwickType::display(10.5, design::FontWeight::semibold))
                       .kerning(0.9)
                       .textCase(ui::TextCase::uppercase)
                       .lineLimit(1)
                       .foreground(palette.secondary)
                       .accessibilityTraits(ui::AccessibilityTraits::header)
                       .accessibilityHidden(contentNamedByTitle);
    if (titleFocused)
        heading = heading.focusable({.focused = *titleFocused, .tabStop = false});
    return ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 12},
                      {
                          ui::hstack({
                              std::move(heading),
                              ui::spacer(),
                              trailing,
                          }),
                          content,
                      })
        .padding(16)
        .frame(ui::View::FlexibleFrame{.maxWidth = ui::infinity,
                                       .maxHeight = fills ? std::optional<double>(ui::infinity) : std::nullopt,
                                       .alignment = ui::Alignment::topLeading})
        .background(ui::Paint(palette.surface), shape)
        .overlay(shape.stroke(palette.border, 1));
}

ui::View sectionCard(SectionCard card)
{
    return ui::component(std::move(card));
}

} // namespace tarnwick::dashboard

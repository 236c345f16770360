#include "menubar/WindowRow.h"

#include "analytics/TarnwickFormat.h"
#include "design/TarnwickPalette.h"
#include "ui/Views.h"

#include <cmath>

namespace tarnwick::menubar {

std::string WindowRow::resetText(const limits::UsageWindow& window, platform::Date now)
{
    if (!window.resetsAt)
        return "· ongoing";
    return "· " + analytics::TarnwickFormat::resetPhrase(window.resetsAt, now);
}

std::string WindowRow::resetTooltip(const limits::UsageWindow& window)
{
    if (!window.resetsAt)
        return "This limit refills continuously as you go";
    // In the same locale and style as the time beside it.
    if (!std::isfinite(window.resetsAt->sinceReference))
        return analytics::TarnwickFormat::resetPhrase(window.resetsAt, *window.resetsAt);
    return analytics::TarnwickFormat::withTemplate(*window.resetsAt, "yMMMMdjmm");
}

ui::View WindowRow::body(ui::Context& context) const
{
    const auto palette = design::TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    const design::Color accent = palette.accent(identity);
    const design::Color strong = palette.ink(isBinding ? palette.text : palette.secondary, ground);
    return ui::hstack(
        {.alignment = ui::VerticalAlignment::center, .spacing = 7},
        {
            ui::text(window.title)
                .font({.size = 11, .weight = isBinding ? design::FontWeight::semibold : design::FontWeight::regular})
                .foreground(strong)
                .lineLimit(1),
            ui::when(isBinding,
                     ui::text("the limiter")
                         .font({.size = 8.5, .weight = design::FontWeight::bold})
                         .kerning(0.6)
                         .textCase(ui::TextCase::uppercase)
                         .foreground(palette.ink(accent, ground))
                         .fixedSize()
                         .padding({.top = 1.5, .leading = 5, .bottom = 1.5, .trailing = 5})
                         .overlay(ui::Shape::roundedRectangle(4).stroke(accent.opacity(0.5), 1))),
            ui::spacer(4),
            ui::text(analytics::TarnwickFormat::leftText(window.usedPercent))
                .font({.size = 11, .weight = design::FontWeight::semibold})
                .monospacedDigit()
                .foreground(strong)
                .fixedSize(),
            ui::text(resetText(window, now))
                .font({.size = 10})
                .foreground(palette.ink(palette.tertiary, ground))
                .lineLimit(1)
                .fixedSize()
                .help(resetTooltip(window)),
        })
        .accessibilityElement(ui::AccessibilityChildren::combine);
}

ui::View windowRow(WindowRow row)
{
    return ui::component(std::move(row));
}

} // namespace tarnwick::menubar

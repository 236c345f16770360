#include "dashboard/overview/DiskCard.h"

#include "analytics/TarnwickFormat.h"
#include "dashboard/frame/SectionCard.h"
#include "design/TarnwickPalette.h"
#include "ui/Views.h"

namespace tarnwick::dashboard {

ui::View DiskCard::body(ui::Context& context) const
{
    const auto palette = design::TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    const std::uint64_t bytes = snapshot && snapshot->report ? snapshot->report->sourceBytes : 0;
    return sectionCard(
        {.title = "On disk",
         .content = ui::vstack(
             {.alignment = ui::HorizontalAlignment::leading, .spacing = 8},
             {
                 ui::text({{.text = analytics::TarnwickFormat::bytes(bytes),
                            .font = design::FontDescription{.size = 21,
                                                            .weight = design::FontWeight::bold,
                                                            .design = design::FontDescription::Design::rounded}},
                           {.text = "  of session logs",
                            .foreground = palette.secondary,
                            .font = design::FontDescription{.size = 12.5}}})
                     .monospacedDigit(),
                 ui::text(warning).font({.size = 10.5}).foreground(palette.tertiary).fixedSize(false, true),
             })});
}

} // namespace tarnwick::dashboard

#include "dashboard/overview/EmptyHistoryState.h"

#include "design/TarnwickPalette.h"
#include "design/kit/SednikButton.h"
#include "ui/Views.h"

namespace tarnwick::dashboard {

ui::View EmptyHistoryState::body(ui::Context& context) const
{
    const auto palette = design::TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    return ui::vstack({.alignment = ui::HorizontalAlignment::center, .spacing = 14},
                      {
                          ui::symbol("sparkle.magnifyingglass").font({.size = 34}).foreground(palette.secondary),
                          ui::text(title).font({.size = 18, .weight = design::FontWeight::semibold}),
                          ui::text(message)
                              .font({.size = 12.5})
                              .foreground(palette.secondary)
                              .multilineTextAlignment(ui::TextAlignment::center)
                              .frame(ui::View::FlexibleFrame{.maxWidth = 380})
                              .fixedSize(false, true),
                          design::SednikButton::titled("Scan again",
                                                       {.variant = design::SednikButtonVariant::outline,
                                                        .size = design::SednikButtonSize::medium},
                                                       scanAgain),
                      })
        .frame(ui::View::FlexibleFrame{.maxWidth = ui::infinity, .maxHeight = ui::infinity});
}

} // namespace tarnwick::dashboard

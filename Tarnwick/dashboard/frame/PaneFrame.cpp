#include "dashboard/frame/PaneFrame.h"

#include "dashboard/DashboardView.h"
#include "design/TarnwickPalette.h"
#include "design/kit/PaneScroll.h"
#include "ui/Views.h"

namespace tarnwick::dashboard {

ui::View PaneFrame::body(ui::Context& context) const
{
    const auto palette = design::TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    return design::paneScroll(ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 14}, children)
                                  .padding(ui::EdgeInsets{.top = topPadding, .leading = inset, .bottom = inset, .trailing = inset})
                                  .frame(ui::View::FlexibleFrame{.maxWidth = ui::infinity,
                                                                 .alignment = ui::Alignment::topLeading}),
                              // The window's top bar, its backing and fade lie over the pane's top.
                              DashboardView::topFadeHeight, position)
        .scrollIndicators(false)
        .frame(ui::View::FlexibleFrame{.maxWidth = ui::infinity, .maxHeight = ui::infinity,
                                       .alignment = ui::Alignment::topLeading})
        .background(ui::color(palette.background));
}

ui::View paneHeader(std::string title, std::optional<std::string> subtitle, PaneHeaderOptions options)
{
    return ui::component([title = std::move(title), subtitle = std::move(subtitle),
                          options = std::move(options)](ui::Context& context) {
        const auto palette = design::TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
        const auto titles =
            ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = options.spacing},
                       {
                           ui::text(title)
                               .font({.size = 21, .weight = design::FontWeight::bold})
                               .accessibilityTraits(ui::AccessibilityTraits::header),
                           subtitle ? ui::text(*subtitle).font({.size = options.subtitleSize}).foreground(palette.secondary)
                                    : ui::View(),
                       });
        if (options.trailing.isEmpty())
            return titles.padding(ui::Edges::top, 54);
        return ui::hstack({.alignment = ui::VerticalAlignment::firstTextBaseline}, {titles, ui::spacer(), options.trailing})
            .padding(ui::Edges::top, 54);
    });
}

ui::View paneFrame(std::vector<ui::View> children, double topPadding, std::optional<ui::Binding<double>> position)
{
    return ui::component(PaneFrame{std::move(children), topPadding, std::move(position)});
}

} // namespace tarnwick::dashboard

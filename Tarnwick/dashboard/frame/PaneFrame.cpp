#include "dashboard/frame/PaneFrame.h"

#include "design/TarnwickPalette.h"
#include "design/kit/PaneScroll.h"
#include "ui/Views.h"

namespace tarnwick::dashboard {

ui::View PaneFrame::body(ui::Context& context) const
{
    const auto palette = design::TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    return design::paneScroll(ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 14}, children)
                                  .padding(ui::EdgeInsets{.top = topPadding, .leading = 20, .bottom = 20, .trailing = 20})
                                  .frame(ui::View::FlexibleFrame{.maxWidth = ui::infinity,
                                                                 .alignment = ui::Alignment::topLeading}))
        .scrollIndicators(false)
        .frame(ui::View::FlexibleFrame{.maxWidth = ui::infinity, .maxHeight = ui::infinity,
                                       .alignment = ui::Alignment::topLeading})
        .background(ui::color(palette.background));
}

ui::View paneHeader(std::string title, std::optional<std::string> subtitle)
{
    return ui::component([title = std::move(title), subtitle = std::move(subtitle)](ui::Context& context) {
        const auto palette = design::TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
        return ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 4},
                          {
                              ui::text(title).font({.size = 21, .weight = design::FontWeight::bold}),
                              subtitle ? ui::text(*subtitle).font({.size = 12}).foreground(palette.secondary)
                                       : ui::View(),
                          })
            .padding(ui::Edges::top, 54);
    });
}

ui::View paneFrame(std::vector<ui::View> children, double topPadding)
{
    return ui::component(PaneFrame{std::move(children), topPadding});
}

} // namespace tarnwick::dashboard

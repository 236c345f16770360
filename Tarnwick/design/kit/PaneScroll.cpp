#include "design/kit/PaneScroll.h"

#include "design/kit/PreviewRender.h"
#include "ui/Views.h"

namespace tarnwick::design {

ui::View PaneScroll::body(ui::Context& context) const
{
    if (context.get<IsPreviewRenderKey>())
        return ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, {content})
            .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading});
    return ui::scrollView(content, {.vertical = true,
                                    .showsIndicators = true,
                                    .position = position,
                                    .revealInsets = {.top = coveredTop}});
}

ui::View paneScroll(ui::View content, double coveredTop, std::optional<ui::Binding<double>> position)
{
    return ui::component(PaneScroll{std::move(content), coveredTop, std::move(position)});
}

} // namespace tarnwick::design

#include "design/kit/SednikPopover.h"

#include "design/Space.h"
#include "design/kit/SednikFloatingPanel.h"
#include "design/kit/SednikPanel.h"
#include "ui/Views.h"

namespace tarnwick::design {

ui::View SednikPopover::body(ui::Context&) const
{
    // The content, stacked as the panel stacks it, takes the panel's whole inner width, so the
    // panel is exactly `width` wide.
    const auto filling = ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, {content})
                             .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::topLeading});
    const auto panel = sednikPanel(filling, Space::x4).frame({.width = width}).fixedSize(false, true);
    const auto item = sednikFloatingPanel(panel, isPresented);
    return trigger.apply(sednikOverlay, isPresented.get(), SednikOverlayOptions{edge, alignment, 4, std::nullopt},
                         [item] { return item; });
}

ui::View sednikPopover(ui::Binding<bool> isPresented, ui::View trigger, ui::View content, SednikPopoverOptions options)
{
    return ui::component(SednikPopover{std::move(isPresented), options.width, options.edge, options.alignment,
                                       std::move(trigger), std::move(content)});
}

} // namespace tarnwick::design

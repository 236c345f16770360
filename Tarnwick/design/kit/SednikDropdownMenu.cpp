#include "design/kit/SednikDropdownMenu.h"

#include "design/Space.h"
#include "design/kit/SednikFloatingPanel.h"
#include "design/kit/SednikPanel.h"
#include "ui/Transaction.h"
#include "ui/Views.h"

namespace tarnwick::design {

ui::View SednikDropdownMenu::body(ui::Context&) const
{
    // The content's ideal width, but no less than minWidth; rows stretch to the panel's width.
    // While open, the arrow keys move among its rows and Escape closes it.
    auto close = [isPresented = isPresented] {
        ui::withAnimation(ui::Animation::easeOut(0.12), [&] { isPresented.set(false); });
    };
    const auto panel = sednikPanel(content, Space::x1)
                           .frame({.minWidth = minWidth, .alignment = ui::Alignment::topLeading})
                           .fixedSize()
                           .focusScope({.onExit = close});
    const auto item = sednikFloatingPanel(panel, isPresented);
    return trigger.apply(sednikOverlay, isPresented.get(), SednikOverlayOptions{edge, alignment, 4, contentHeight},
                         [item] { return item; });
}

ui::View sednikDropdownMenu(ui::Binding<bool> isPresented, ui::View trigger, ui::View content,
                            SednikDropdownMenuOptions options)
{
    return ui::component(SednikDropdownMenu{std::move(isPresented), options.minWidth, options.edge,
                                            options.contentHeight, options.alignment, std::move(trigger),
                                            std::move(content)});
}

} // namespace tarnwick::design

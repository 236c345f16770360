#include "design/kit/SednikCollapsible.h"

#include "design/kit/SednikBareButtonStyle.h"
#include "ui/Transaction.h"
#include "ui/Views.h"

namespace tarnwick::design {

ui::View SednikCollapsible::body(ui::Context& context) const
{
    const bool open = isOpen.get();
    const bool enabled = context.get<ui::IsEnabledKey>();
    auto toggle = [isOpen = isOpen] {
        ui::withAnimation(ui::Animation::easeOut(0.2), [&] { isOpen.set(!isOpen.get()); });
    };
    return ui::vstack(
               {.alignment = ui::HorizontalAlignment::leading, .spacing = open ? spacing : 0},
               {ui::button(toggle, trigger ? trigger(open) : ui::View())
                    .buttonStyle(SednikBareButtonStyle::sednikBare())
                    .opacity(enabled ? 1 : 0.5),
                ui::when(open, content.transition(ui::Transition::opacity().combined(ui::Transition::offset(0, -8))))})
        .clipped(false);
}

ui::View sednikCollapsible(ui::Binding<bool> isOpen, std::function<ui::View(bool isOpen)> trigger, ui::View content,
                           SednikCollapsibleOptions options)
{
    return ui::component(SednikCollapsible{std::move(isOpen), std::move(trigger), std::move(content), options.spacing});
}

} // namespace tarnwick::design

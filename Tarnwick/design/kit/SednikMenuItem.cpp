#include "design/kit/SednikMenuItem.h"

#include "design/Space.h"
#include "design/kit/SednikBareButtonStyle.h"
#include "design/kit/SednikEnvironment.h"
#include "design/kit/SednikIcon.h"
#include "design/kit/SednikIconView.h"
#include "ui/FocusRing.h"
#include "ui/Views.h"

namespace tarnwick::design {

ui::View SednikMenuItem::body(ui::Context& context) const
{
    auto isHovering = context.state(false);
    auto isFocused = context.state(false);
    const auto& palette = context.get<SednikPaletteKey>();
    const auto& theme = context.get<SednikThemeKey>();
    const bool isEnabled = context.get<ui::IsEnabledKey>();
    // The row the arrow keys reached is highlighted like the one under the pointer.
    const bool highlighted = (isHovering.get() || isFocused.get()) && isEnabled;
    const Color foreground =
        isDestructive ? palette.destructive : (highlighted ? palette.accentForeground : palette.popoverForeground);

    const auto row =
        ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = Space::x2},
                   {ui::when(systemImage.has_value(), sednikIconView(systemImage.value_or(""), 16)),
                    ui::text(title).lineLimit(1), ui::spacer(Space::x4),
                    ui::when(isSelected, sednikIconView(std::string(SednikIcon::check), 16))})
            .font(theme.typography.sans(theme.typography.sm))
            .foreground(foreground)
            .padding({.top = Space::x1_5, .leading = Space::x2, .bottom = Space::x1_5, .trailing = Space::x2})
            .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading})
            .background(highlighted ? palette.accent : Color::white(0),
                        ui::Shape::roundedRectangle(theme.radius.sm(), ui::CornerStyle::continuous))
            .contentShape(ui::Shape::rectangle());
    return ui::button(action, row)
        .buttonStyle(SednikBareButtonStyle::sednikBare())
        .focusable({.focused = isFocused})
        .environment<ui::FocusRingKey>(ui::FocusRing{})
        .opacity(isEnabled ? 1 : 0.5)
        .onHover([isHovering](bool inside) { isHovering.set(inside); });
}

ui::View sednikMenuItem(std::string title, std::function<void()> action, SednikMenuItemOptions options)
{
    return ui::component(SednikMenuItem{std::move(title), std::move(options.systemImage), options.isSelected,
                                        options.isDestructive, std::move(action)});
}

} // namespace tarnwick::design

#include "design/kit/SednikTextField.h"

#include "design/Space.h"
#include "design/kit/SednikEnvironment.h"
#include "design/kit/SednikInputDecoration.h"
#include "ui/Views.h"

namespace tarnwick::design {

ui::View SednikTextField::body(ui::Context& context) const
{
    auto isFocused = context.state(false);
    const auto& palette = context.get<SednikPaletteKey>();
    const auto& theme = context.get<SednikThemeKey>();
    const bool isEnabled = context.get<ui::IsEnabledKey>();

    // The kit draws the placeholder; the field itself has none.
    const ui::View placeholderView =
        ui::text(placeholder)
            .foreground(palette.mutedForeground)
            .lineLimit(1)
            .allowsHitTesting(false)
            .accessibilityHidden();
    const ui::View field = ui::textInput(text, {.secure = isSecure, .focused = isFocused, .onSubmit = onSubmit})
                               .accessibilityLabel(placeholder);
    return ui::zstack({.alignment = ui::Alignment::leading}, {ui::when(text.get().empty(), placeholderView), field})
        .font(theme.typography.sans(theme.typography.sm))
        .foreground(palette.foreground)
        .padding(ui::Edges::horizontal, Space::x3)
        .frame({.height = 36})
        .apply(sednikInputDecoration, isFocused.get(), isEnabled, palette, theme)
        .contentShape(ui::Shape::rectangle())
        .onTapGesture([isFocused] { isFocused.set(true); });
}

ui::View sednikTextField(std::string placeholder, ui::Binding<std::string> text, SednikTextFieldOptions options)
{
    return ui::component(
        SednikTextField{std::move(placeholder), std::move(text), options.isSecure, std::move(options.onSubmit)});
}

} // namespace tarnwick::design

#include "design/kit/SednikTextEditor.h"

#include "design/Space.h"
#include "design/kit/SednikEnvironment.h"
#include "design/kit/SednikInputDecoration.h"
#include "design/kit/SednikPlainTextEditor.h"
#include "ui/Views.h"

namespace tarnwick::design {

ui::View SednikTextEditor::body(ui::Context& context) const
{
    auto isFocused = context.state(false);
    const auto& palette = context.get<SednikPaletteKey>();
    const auto& theme = context.get<SednikThemeKey>();
    const bool isEnabled = context.get<ui::IsEnabledKey>();
    return sednikPlainTextEditor({.text = text,
                                  .placeholder = placeholder,
                                  .minHeight = minHeight,
                                  .maxHeight = maxHeight,
                                  .font = std::nullopt,
                                  .focused = isFocused})
        .padding({.top = Space::x2, .leading = Space::x3, .bottom = Space::x2, .trailing = Space::x3})
        .apply(sednikInputDecoration, isFocused.get(), isEnabled, palette, theme);
}

ui::View sednikTextEditor(std::string placeholder, ui::Binding<std::string> text, SednikTextEditorOptions options)
{
    return ui::component(
        SednikTextEditor{std::move(placeholder), std::move(text), options.minHeight, options.maxHeight});
}

} // namespace tarnwick::design

#include "design/kit/SednikCheckbox.h"

#include "design/SednikShadow.h"
#include "design/kit/SednikEnvironment.h"
#include "design/kit/SednikIcon.h"
#include "design/kit/SednikModifiers.h"
#include "design/kit/SednikRoot.h"
#include "design/kit/SednikToggleAction.h"
#include "ui/Views.h"

namespace tarnwick::design {
namespace {

constexpr double boxSide = 16;
constexpr double cornerRadius = 4;

} // namespace

ui::View SednikCheckbox::body(ui::Context& context) const
{
    const auto& palette = context.get<SednikPaletteKey>();
    const bool isEnabled = context.get<ui::IsEnabledKey>();
    const bool checked = isChecked.get();
    Color fill = palette.primary;
    if (!checked)
        fill = palette.isDark ? palette.input.opacity(0.3) : Color::white(0);
    const Color border = checked ? palette.primary : palette.input;
    const auto box = ui::Shape::roundedRectangle(cornerRadius, ui::CornerStyle::continuous);

    FontDescription markFont;
    markFont.size = 10;
    markFont.weight = FontWeight::bold;
    const ui::View mark =
        ui::symbol(std::string(SednikIcon::check)).font(markFont).foreground(palette.primaryForeground);
    return box.fill(fill)
        .frame({.width = boxSide, .height = boxSide})
        .overlay(box.strokeBorder(border, 1))
        .overlay(ui::when(checked, mark))
        .apply(sednikShadow, SednikShadow::xs())
        .opacity(isEnabled ? 1 : 0.5)
        .contentShape(ui::Shape::rectangle())
        .onTapGesture([isChecked = isChecked, isEnabled] { sednikToggle(isChecked, isEnabled, 0.12); })
        .focusable()
        .environment<ui::FocusRingKey>(sednikFocusRingStyle(palette, box))
        .accessibilityElement()
        .accessibilityTraits(ui::AccessibilityTraits::toggle |
                             (checked ? ui::AccessibilityTraits::checked : ui::AccessibilityTraits::none));
}

ui::View sednikCheckbox(ui::Binding<bool> isChecked)
{
    return ui::component(SednikCheckbox{std::move(isChecked)});
}

} // namespace tarnwick::design

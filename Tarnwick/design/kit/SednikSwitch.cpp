#include "design/kit/SednikSwitch.h"

#include "design/SednikShadow.h"
#include "design/kit/SednikEnvironment.h"
#include "design/kit/SednikModifiers.h"
#include "design/kit/SednikRoot.h"
#include "design/kit/SednikToggleAction.h"
#include "ui/Views.h"

namespace tarnwick::design {

ui::View SednikSwitch::body(ui::Context& context) const
{
    const auto& palette = context.get<SednikPaletteKey>();
    const bool isEnabled = context.get<ui::IsEnabledKey>();
    const bool on = isOn.get();
    const QSizeF trackSize = track(size);
    const Color trackColor = on ? palette.primary : (palette.isDark ? palette.input.opacity(0.8) : palette.input);
    const Color thumbColor =
        !palette.isDark ? palette.background : (on ? palette.primaryForeground : palette.foreground);
    const auto capsule = ui::Shape::capsule(ui::CornerStyle::continuous);

    const ui::View thumbView = ui::Shape::circle()
                                   .fill(thumbColor)
                                   .frame({.width = thumb(size), .height = thumb(size)})
                                   .padding(ui::Edges::leading, inset(size))
                                   .offset(on ? travel(size) : 0, 0);
    return capsule.fill(trackColor)
        .frame({.width = trackSize.width(), .height = trackSize.height()})
        .overlay(thumbView, ui::Alignment::leading)
        .apply(sednikShadow, SednikShadow::xs())
        .opacity(isEnabled ? 1 : 0.5)
        .contentShape(capsule)
        .onTapGesture([isOn = isOn, isEnabled] { sednikToggle(isOn, isEnabled, 0.18); })
        .focusable()
        .environment<ui::FocusRingKey>(sednikFocusRingStyle(palette, capsule))
        .accessibilityElement()
        .accessibilityTraits(ui::AccessibilityTraits::toggle |
                             (on ? ui::AccessibilityTraits::checked : ui::AccessibilityTraits::none));
}

ui::View sednikSwitch(ui::Binding<bool> isOn, SednikSwitchSize size)
{
    return ui::component(SednikSwitch{std::move(isOn), size});
}

} // namespace tarnwick::design

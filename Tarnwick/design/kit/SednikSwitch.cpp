#include "design/kit/SednikSwitch.h"

#include "design/SednikShadow.h"
#include "design/kit/SednikEnvironment.h"
#include "design/kit/SednikModifiers.h"
#include "design/kit/SednikRoot.h"
#include "design/kit/SednikToggleAction.h"
#include "ui/Views.h"

namespace tarnwick::design {

Color SednikSwitch::trackColor(const SednikPalette& palette, bool on)
{
    // Off, a mid grey: the pale input colour would vanish into the card.
    return on ? palette.primary : sednikStrongRing(palette);
}

Color SednikSwitch::thumbColor(const SednikPalette& palette, bool on)
{
    return !palette.isDark ? palette.background : (on ? palette.primaryForeground : palette.foreground);
}

ui::View SednikSwitch::body(ui::Context& context) const
{
    const auto& palette = context.get<SednikPaletteKey>();
    const bool isEnabled = context.get<ui::IsEnabledKey>();
    const bool on = isOn.get();
    const QSizeF trackSize = track(size);
    const Color track = trackColor(palette, on);
    const Color thumbFill = thumbColor(palette, on);
    const auto capsule = ui::Shape::capsule(ui::CornerStyle::continuous);

    const ui::View thumbView = ui::Shape::circle()
                                   .fill(thumbFill)
                                   .frame({.width = thumb(size), .height = thumb(size)})
                                   .padding(ui::Edges::leading, inset(size))
                                   .offset(on ? travel(size) : 0, 0);
    return capsule.fill(track)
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

#include "design/kit/SednikInputDecoration.h"

#include "design/SednikShadow.h"
#include "design/kit/SednikModifiers.h"
#include "design/kit/SednikRoot.h"
#include "ui/Views.h"

namespace tarnwick::design {

ui::View sednikInputDecoration(const ui::View& view, bool isFocused, bool isEnabled, const SednikPalette& palette,
                               const SednikTheme& theme)
{
    const double radius = theme.radius.md();
    const Color fill = palette.isDark ? palette.input.opacity(0.3) : Color::white(0);
    // The ring comes and goes inside a layer of its own, so the input beneath keeps its identity
    // (and its widget, with the caret) when focus changes.
    const ui::View ring =
        ui::color(ui::Paint::clear()).apply(sednikFocusRing, isFocused, palette, radius).allowsHitTesting(false);
    return view.background(ui::Shape::roundedRectangle(radius, ui::CornerStyle::continuous).fill(fill))
        .apply(sednikBorder, isFocused ? palette.ring : palette.input, 1, radius)
        .overlay(ring)
        .apply(sednikShadow, SednikShadow::xs())
        .opacity(isEnabled ? 1 : 0.5)
        .animation(ui::Animation::easeOut(0.12), isFocused);
}

} // namespace tarnwick::design

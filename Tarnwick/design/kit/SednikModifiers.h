#pragma once

// Small modifiers the kit's components share: a rounded border, a focus ring and a conditional transform.
// Chain them with View::apply: view.apply(sednikBorder, palette.border, 1, radius).
#include "design/Color.h"
#include "design/SednikPalette.h"
#include "ui/FocusRing.h"
#include "ui/View.h"

#include <functional>

namespace tarnwick::design {

// A rounded border over the view, drawn inside its bounds (stroke inset by half the width).
ui::View sednikBorder(const ui::View& view, const Color& color, double width, double cornerRadius);

// While `focused`, a 1-point ring half a point outside the view and a faint 3-point ring around it.
ui::View sednikFocusRing(const ui::View& view, bool focused, const SednikPalette& palette, double cornerRadius);
// The same ring around any outline, as the view layer draws it on the control that holds keyboard focus.
ui::FocusRing sednikFocusRingStyle(const SednikPalette& palette, const ui::Shape& outline);
// A mid grey that holds 3:1 against cards and the window, and under a light knob: the palette's
// ring in the dark scheme, its muted text in the light one (whose ring is too pale). The focus
// ring and a switch's off track use it.
Color sednikStrongRing(const SednikPalette& palette);

// The transformed view when the condition holds, else the view itself (a fresh choice each build).
ui::View applyIf(const ui::View& view, bool condition, const std::function<ui::View(const ui::View&)>& transform);

} // namespace tarnwick::design

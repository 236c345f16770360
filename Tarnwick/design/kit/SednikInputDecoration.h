#pragma once

// The frame the kit's text field and framed text editor share: a rounded box, a border that turns
// to the ring colour with a focus ring while focused, a faint shadow, and half opacity while
// disabled. Focus changes ease out over 0.12 s.
#include "design/SednikPalette.h"
#include "design/SednikTheme.h"
#include "ui/View.h"

namespace tarnwick::design {

ui::View sednikInputDecoration(const ui::View& view, bool isFocused, bool isEnabled, const SednikPalette& palette,
                               const SednikTheme& theme);

} // namespace tarnwick::design

#pragma once

// The kit root: installs a theme and the palette it resolves for the environment's colour scheme,
// adds the overlay host above the content and optionally paints the palette's background.
#include "design/SednikShadow.h"
#include "design/SednikTheme.h"
#include "ui/View.h"

namespace tarnwick::design {

// The view under the theme; nothing painted behind it.
ui::View sednikTheme(const ui::View& view, const SednikTheme& theme = SednikTheme::defaultTheme());
// The same with the palette's background painted edge to edge.
ui::View sednikSurface(const ui::View& view, const SednikTheme& theme = SednikTheme::defaultTheme());
// A drop shadow of one of the kit's presets.
ui::View sednikShadow(const ui::View& view, const SednikShadow& shadow);

} // namespace tarnwick::design

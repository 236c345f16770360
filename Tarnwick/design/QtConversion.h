#pragma once

// Qt forms of the design values; the only design header that needs Qt Gui.
#include "design/Color.h"
#include "design/FontDescription.h"

#include <QColor>
#include <QFont>

namespace tarnwick::design {

// An sRGB QColor; channels and opacity are clamped into 0…1 (a NaN becomes 0).
QColor toQColor(const Color& color);

// Sizes are device-independent pixels. Without a family, the system font of the design: bundled
// Geist, or Geist Mono for the monospaced design; either way the bundled faces come next and the
// installed fallback face last, for glyphs the others lack. Registers the bundled faces first;
// needs a QGuiApplication for them.
QFont toQFont(const FontDescription& font);

} // namespace tarnwick::design

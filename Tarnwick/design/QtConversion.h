#pragma once

// Qt forms of the design values; the only design header that needs Qt Gui.
#include "design/Color.h"
#include "design/FontDescription.h"

#include <QColor>
#include <QFont>

namespace tarnwick::design {

// An sRGB QColor; channels and opacity are clamped into 0…1 (a NaN becomes 0).
QColor toQColor(const Color& color);

// Sizes are device-independent pixels. Without a family, the system font (or its fixed-pitch
// font for the monospaced design). Needs a QGuiApplication.
QFont toQFont(const FontDescription& font);

} // namespace tarnwick::design

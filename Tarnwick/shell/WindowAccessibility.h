#pragma once

// Our top-level windows read to screen readers as windows named by their title (a plain widget
// window would read as an unnamed filler's parent, which Orca does not announce as a window).
#include <QWidget>

namespace tarnwick::app {

// Marks the widget as one of the program's windows; call in its constructor.
void markAsAppWindow(QWidget& window);

} // namespace tarnwick::app

#pragma once

// Our top-level windows read to screen readers as windows named by their title (a plain widget
// window would read as an unnamed filler's parent, which Orca does not announce as a window).
#include <QAccessible>
#include <QWidget>

namespace tarnwick::app {

// Marks the widget as one of the program's windows; call in its constructor. As a dialog, Orca
// speaks the texts in it that belong to no control when it opens.
void markAsAppWindow(QWidget& window, QAccessible::Role role = QAccessible::Window);

} // namespace tarnwick::app

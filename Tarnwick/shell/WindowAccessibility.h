#pragma once

// Our top-level windows read to screen readers as windows named by their title (a plain widget
// window would read as an unnamed filler's parent, which Orca does not announce as a window), and
// the application lists the open quick panel among its windows, which the toolkit leaves out for a
// popup.
#include <QAccessible>
#include <QWidget>

namespace tarnwick::app {

// Installs the interfaces for our windows and the application's own; once per process, after the
// application object exists and before assistive technology first asks for the application.
void installWindowAccessibility();

// Marks the widget as one of the program's windows; call in its constructor. A popup marked so is
// listed among the application's windows while it shows.
void markAsAppWindow(QWidget& window, QAccessible::Role role = QAccessible::Window);

// Tells assistive technology that the window became active or stopped being so (the toolkit does
// for windows it activates itself, never for a popup, which holds the keyboard without activation).
// A screen reader takes an active window's focused element for the user's place.
void announceActivation(QWidget& window);

} // namespace tarnwick::app

#pragma once

// Opening one of the program's windows from anywhere (the tray, a menu, a shortcut, a second
// start, the quick panel): a minimised window is restored (maximised or full screen as it was), a
// closed one shown, and it comes to the workspace the user is on, raised and active, for the
// desktop and for assistive technology alike.
#include <QWidget>

namespace tarnwick::app {

void presentWindow(QWidget& window);

} // namespace tarnwick::app

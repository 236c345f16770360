#include "shell/WindowPresentation.h"

#include "platform/window/X11Workspace.h"

namespace tarnwick::app {

void presentWindow(QWidget& window)
{
    // show() leaves a minimised window minimised.
    if (window.windowState() & Qt::WindowMinimized)
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    platform::moveToCurrentWorkspace(window.winId());
    window.raise();
    window.activateWindow();
}

} // namespace tarnwick::app

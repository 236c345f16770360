#include "shell/WindowPresentation.h"

#include "platform/window/X11Workspace.h"

namespace tarnwick::app {

void presentWindow(QWidget& window)
{
    // show() leaves a minimised window minimised.
    if (window.windowState() & Qt::WindowMinimized)
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
    // The toolkit does not notice a window minimised by the window manager, and its activation
    // may be refused as focus stealing.
    platform::bringToUser(window.winId());
}

} // namespace tarnwick::app

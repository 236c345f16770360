#pragma once

// The toolkit's connection to the X server: none off X11, nor on the offscreen platform (which
// offers the interface without a connection). Main thread.
#include <QGuiApplication>
#include <xcb/xcb.h>

namespace tarnwick::platform {

inline xcb_connection_t* x11Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace tarnwick::platform

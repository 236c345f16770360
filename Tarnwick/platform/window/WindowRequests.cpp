#include "platform/window/WindowRequests.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

namespace tarnwick::platform {

void sendQueuedWindowRequests()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (xcb_connection_t* connection = x11 ? x11->connection() : nullptr)
        xcb_flush(connection);
}

} // namespace tarnwick::platform

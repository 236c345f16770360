#include "platform/window/WindowRequests.h"

#include "platform/window/X11Connection.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

namespace tarnwick::platform {

void sendQueuedWindowRequests()
{
    if (xcb_connection_t* connection = x11Connection())
        xcb_flush(connection);
}

void keepContentOnResize(std::uintptr_t window, bool againstBottom)
{
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr || window == 0)
        return;
    const std::uint32_t gravity = againstBottom ? XCB_GRAVITY_SOUTH_WEST : XCB_GRAVITY_NORTH_WEST;
    xcb_change_window_attributes(connection, static_cast<xcb_window_t>(window), XCB_CW_BIT_GRAVITY, &gravity);
}

} // namespace tarnwick::platform

#include "platform/window/X11Workspace.h"

#include "platform/window/X11Atom.h"

#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <optional>
#include <xcb/xcb.h>

namespace tarnwick::platform {

namespace {

std::optional<std::uint32_t> cardinal(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property)
{
    const auto cookie = xcb_get_property(connection, 0, window, property, XCB_ATOM_CARDINAL, 0, 1);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_CARDINAL ||
        xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

} // namespace

void moveToCurrentWorkspace(std::uintptr_t window)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr || window == 0)
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t currentDesktop = x11Atom(connection, "_NET_CURRENT_DESKTOP");
    const xcb_atom_t windowDesktop = x11Atom(connection, "_NET_WM_DESKTOP");
    if (screen == nullptr || currentDesktop == XCB_ATOM_NONE || windowDesktop == XCB_ATOM_NONE)
        return;
    const auto target = static_cast<xcb_window_t>(window);
    const auto current = cardinal(connection, screen->root, currentDesktop);
    const auto on = cardinal(connection, target, windowDesktop);
    constexpr std::uint32_t everyWorkspace = 0xFFFFFFFF;
    if (!current || !on || *on == *current || *on == everyWorkspace)
        return;
    // The window manager owns the property of a managed window: ask it.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = target;
    event.type = windowDesktop;
    event.data.data32[0] = *current;
    event.data.data32[1] = 1; // from a normal application
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
}

} // namespace tarnwick::platform

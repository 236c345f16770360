#include "platform/window/X11Workspace.h"

#include "platform/window/X11Atom.h"
#include "platform/window/X11Connection.h"

#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <optional>
#include <xcb/xcb.h>

namespace tarnwick::platform {

namespace {

// The first 32-bit value of a property of `type` (any type: XCB_GET_PROPERTY_TYPE_ANY).
std::optional<std::uint32_t> cardinal(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                      xcb_atom_t type)
{
    if (property == XCB_ATOM_NONE)
        return std::nullopt;
    const auto cookie = xcb_get_property(connection, 0, window, property, type, 0, 1);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

} // namespace

void bringToUser(std::uintptr_t window)
{
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr || window == 0)
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen == nullptr)
        return;
    const auto target = static_cast<xcb_window_t>(window);
    // Asks the window manager, as a pager or a taskbar does for a click on the window's entry.
    const auto ask = [&](xcb_atom_t message, std::uint32_t first) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = target;
        event.type = message;
        event.data.data32[0] = first;
        event.data.data32[1] = message == x11Atom(connection, "_NET_ACTIVE_WINDOW") ? 2 : 1; // source
        xcb_send_event(connection, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    };
    // A minimised (iconic) window comes back when it is mapped again, whoever minimised it.
    constexpr std::uint32_t iconicState = 3;
    if (cardinal(connection, target, x11Atom(connection, "WM_STATE"), XCB_GET_PROPERTY_TYPE_ANY) == iconicState)
        xcb_map_window(connection, target);
    const xcb_atom_t windowDesktop = x11Atom(connection, "_NET_WM_DESKTOP");
    const auto current =
        cardinal(connection, screen->root, x11Atom(connection, "_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL);
    const auto on = cardinal(connection, target, windowDesktop, XCB_ATOM_CARDINAL);
    constexpr std::uint32_t everyWorkspace = 0xFFFFFFFF;
    if (current && on && *on != *current && *on != everyWorkspace)
        ask(windowDesktop, *current);
    // The user asked for the window (the tray, a shortcut, a second start): it is raised and
    // takes the focus even though the click that asked went to another program.
    ask(x11Atom(connection, "_NET_ACTIVE_WINDOW"), 0);
    xcb_flush(connection);
}

std::optional<QRect> workArea()
{
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr)
        return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t property = x11Atom(connection, "_NET_WORKAREA");
    if (screen == nullptr || property == XCB_ATOM_NONE)
        return std::nullopt;
    // Four values (x, y, width, height) for each workspace.
    const std::uint32_t current =
        cardinal(connection, screen->root, x11Atom(connection, "_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL)
            .value_or(0);
    const auto cookie = xcb_get_property(connection, 0, screen->root, property, XCB_ATOM_CARDINAL, current * 4, 4);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 16)
        return std::nullopt;
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    const QRect area{int(values[0]), int(values[1]), int(values[2]), int(values[3])};
    return area.isEmpty() ? std::nullopt : std::optional(area);
}

} // namespace tarnwick::platform

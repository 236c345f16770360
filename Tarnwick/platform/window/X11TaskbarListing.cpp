#include "platform/window/X11TaskbarListing.h"

#include "platform/window/X11Atom.h"
#include "platform/window/X11Connection.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace tarnwick::platform {

namespace {

// The window's current _NET_WM_STATE atoms, with `states` added or taken out.
std::vector<xcb_atom_t> changedStates(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                      const std::vector<xcb_atom_t>& states, bool add)
{
    std::vector<xcb_atom_t> atoms;
    const auto cookie = xcb_get_property(connection, 0, window, property, XCB_ATOM_ATOM, 0, 1024);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        atoms.assign(values, values + xcb_get_property_value_length(reply.get()) / 4);
    }
    for (const auto state : states) {
        std::erase(atoms, state);
        if (add)
            atoms.push_back(state);
    }
    return atoms;
}

} // namespace

void X11TaskbarListing::setListed(std::uintptr_t window, bool mapped, bool listed)
{
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr || window == 0)
        return;
    const xcb_atom_t netWmState = x11Atom(connection, "_NET_WM_STATE");
    const std::vector<xcb_atom_t> states{x11Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                         x11Atom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    if (netWmState == XCB_ATOM_NONE || states[0] == XCB_ATOM_NONE || states[1] == XCB_ATOM_NONE)
        return;
    const auto target = static_cast<xcb_window_t>(window);
    if (!mapped) {
        const auto atoms = changedStates(connection, target, netWmState, states, !listed);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, target, netWmState, XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(atoms.size()), atoms.data());
        xcb_flush(connection);
        return;
    }
    // A mapped window belongs to the window manager: ask it (EWMH _NET_WM_STATE client message).
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen == nullptr)
        return;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = target;
    event.type = netWmState;
    event.data.data32[0] = listed ? 0 : 1; // _NET_WM_STATE_REMOVE or _ADD
    event.data.data32[1] = states[0];
    event.data.data32[2] = states[1];
    event.data.data32[3] = 1; // from a normal application
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
}

} // namespace tarnwick::platform

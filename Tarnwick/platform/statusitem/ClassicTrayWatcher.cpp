#include "platform/statusitem/ClassicTrayWatcher.h"

#include "platform/window/X11Connection.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <xcb/res.h>
#include <xcb/xcb.h>

namespace tarnwick::platform {
namespace {

template <class Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t* x, const std::string& name)
{
    const Owned<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, std::uint16_t(name.size()), name.c_str()), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Adds StructureNotify to what this connection already selects on `window`; false when it is gone.
bool followStructure(xcb_connection_t* x, xcb_window_t window)
{
    const Owned<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, window), nullptr), &std::free);
    if (!attributes)
        return false;
    const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, window, XCB_CW_EVENT_MASK, &mask);
    return true;
}

// The process of this machine whose X client made `window`, from the X-Resource extension; none
// for a client of another machine, or without the extension.
std::optional<std::uint32_t> clientProcess(xcb_connection_t* x, xcb_window_t window)
{
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(x, &xcb_res_id);
    if (extension == nullptr || !extension->present)
        return std::nullopt;
    const xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    xcb_generic_error_t* error = nullptr;
    const Owned<xcb_res_query_client_ids_reply_t> reply(
        xcb_res_query_client_ids_reply(x, xcb_res_query_client_ids(x, 1, &spec), &error), &std::free);
    std::free(error);
    if (!reply)
        return std::nullopt;
    for (auto ids = xcb_res_query_client_ids_ids_iterator(reply.get()); ids.rem > 0; xcb_res_client_id_value_next(&ids))
        if ((ids.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) != 0 &&
            xcb_res_client_id_value_value_length(ids.data) == 1)
            return *xcb_res_client_id_value_value(ids.data);
    return std::nullopt;
}

// The programs that take the classic tray's selection only to hand each icon on to a notifier
// watcher (Plasma's XEmbed bridge): an icon docked there shows only where the watcher's own host
// would show the program's notifier item, which is then the form to use.
constexpr std::array notifierBridges{std::string_view("xembedsniproxy")};

bool isNotifierBridge(xcb_connection_t* x, xcb_window_t owner)
{
    const auto process = clientProcess(x, owner);
    if (!process)
        return false;
    std::ifstream file("/proc/" + std::to_string(*process) + "/comm");
    std::string name;
    if (!std::getline(file, name))
        return false;
    for (const auto bridge : notifierBridges)
        if (name == bridge)
            return true;
    return false;
}

} // namespace

ClassicTrayWatcher::ClassicTrayWatcher()
{
    xcb_connection_t* x = x11Connection();
    if (x == nullptr)
        return;
    // The screen the toolkit opened: the default one of the display.
    const char* display = std::getenv("DISPLAY");
    int screenNumber = 0;
    if (display != nullptr) {
        const std::string text(display);
        if (const auto dot = text.rfind('.'); dot != std::string::npos && dot > text.rfind(':'))
            screenNumber = std::atoi(text.c_str() + dot + 1);
    }
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(x));
    for (int i = 0; i < screenNumber && screens.rem > 1; ++i)
        xcb_screen_next(&screens);
    m_root = screens.data->root;
    m_selection = atom(x, "_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber));
    m_manager = atom(x, "MANAGER");
    // A tray that starts announces itself to the root window's StructureNotify listeners.
    followStructure(x, m_root);
    QCoreApplication::instance()->installNativeEventFilter(this);
    lookAgain();
}

ClassicTrayWatcher::~ClassicTrayWatcher()
{
    if (m_root != 0)
        if (auto* application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
}

void ClassicTrayWatcher::lookAgain()
{
    xcb_connection_t* x = x11Connection();
    if (x == nullptr)
        return;
    const std::uint32_t before = m_owner;
    std::uint32_t owner = 0;
    // An owner that goes between the look and the watch is looked at again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const Owned<xcb_get_selection_owner_reply_t> reply(
            xcb_get_selection_owner_reply(x, xcb_get_selection_owner(x, m_selection), nullptr), &std::free);
        owner = reply ? reply->owner : 0;
        if (owner == 0 || followStructure(x, owner))
            break;
        owner = 0;
    }
    xcb_flush(x);
    if (owner == before)
        return;
    m_owner = owner;
    m_ownerIsBridge = owner != 0 && isNotifierBridge(x, owner);
    if (m_onChange)
        m_onChange();
}

bool ClassicTrayWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7f) {
    case XCB_CLIENT_MESSAGE: {
        const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (client->window == m_root && client->type == m_manager && client->format == 32 &&
            client->data.data32[1] == m_selection)
            lookAgain();
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        if (m_owner != 0 && destroyed->window == m_owner)
            lookAgain();
        break;
    }
    default:
        break;
    }
    return false; // the toolkit sees it too
}

} // namespace tarnwick::platform

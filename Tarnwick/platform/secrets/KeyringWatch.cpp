#include "platform/secrets/KeyringWatch.h"

#include <chrono>
#include <gio/gio.h>
#include <system_error>
#include <thread>

namespace tarnwick::platform {
namespace {

void onSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* member, GVariant* parameters,
              gpointer data)
{
    bool appeared = false;
    if (g_str_equal(member, "NameOwnerChanged")) {
        const gchar* owner = nullptr;
        g_variant_get(parameters, "(&s&s&s)", nullptr, nullptr, &owner);
        appeared = owner && *owner;
    }
    (*static_cast<const KeyringChanged*>(data))(appeared);
}

void watchUntilClosed(GMainContext* context, const KeyringChanged& changed)
{
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!address)
        return;
    // A connection of its own: the calls' shared one comes and goes with them.
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address,
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    g_free(address);
    if (!bus)
        return;
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    auto* data = const_cast<KeyringChanged*>(&changed);
    const guint subscriptions[] = {
        g_dbus_connection_signal_subscribe(bus, "org.freedesktop.secrets", "org.freedesktop.Secret.Service", nullptr,
                                           "/org/freedesktop/secrets", nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &onSignal,
                                           data, nullptr),
        g_dbus_connection_signal_subscribe(bus, "org.freedesktop.secrets", "org.freedesktop.DBus.Properties",
                                           "PropertiesChanged", nullptr, "org.freedesktop.Secret.Collection",
                                           G_DBUS_SIGNAL_FLAGS_NONE, &onSignal, data, nullptr),
        g_dbus_connection_signal_subscribe(bus, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
                                           "/org/freedesktop/DBus", "org.freedesktop.secrets",
                                           G_DBUS_SIGNAL_FLAGS_NONE, &onSignal, data, nullptr),
    };
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    const gulong closed = g_signal_connect_swapped(bus, "closed", G_CALLBACK(g_main_loop_quit), loop);
    // The service may have changed while nobody watched.
    changed(false);
    if (!g_dbus_connection_is_closed(bus))
        g_main_loop_run(loop);
    g_signal_handler_disconnect(bus, closed);
    for (const guint subscription : subscriptions)
        g_dbus_connection_signal_unsubscribe(bus, subscription);
    g_object_unref(bus);
    while (g_main_context_iteration(context, FALSE)) {
    }
    g_main_loop_unref(loop);
}

} // namespace

bool startKeyringWatch(KeyringChanged changed)
{
    try {
        std::thread([changed = std::move(changed)] {
            GMainContext* context = g_main_context_new();
            g_main_context_push_thread_default(context);
            for (;;) {
                watchUntilClosed(context, changed);
                std::this_thread::sleep_for(std::chrono::seconds(5));
            }
        }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

} // namespace tarnwick::platform

#pragma once

// A prompter for the gnome-keyring that with-keyring.sh runs. Test code only: failures are
// reported to GoogleTest.
#include <chrono>
#include <condition_variable>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace tarnwick::testing {

// The desktop's prompter as the keyring sees it (org.gnome.keyring.SystemPrompter on the private
// bus): it takes every prompt and shows it until closed, counting what the keyring asks of it. A
// prompt withdrawn by its caller reaches it as StopPrompting. Closing it ends every prompt, as a
// user dismissing the dialog does.
class HeldPrompter
{
public:
    HeldPrompter()
    {
        m_thread = std::thread([this] { run(); });
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_ready; });
    }
    ~HeldPrompter() { close(); }
    HeldPrompter(const HeldPrompter&) = delete;
    HeldPrompter& operator=(const HeldPrompter&) = delete;

    int begun() const { return count(m_begun); }
    int stopped() const { return count(m_stopped); }
    bool waitForBegun(int wanted)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_begun >= wanted; });
    }
    void close()
    {
        if (!m_thread.joinable())
            return;
        g_main_context_invoke(
            m_context,
            [](gpointer loop) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            },
            m_loop);
        m_thread.join();
    }

private:
    int count(const int& value) const
    {
        const std::lock_guard lock(m_mutex);
        return value;
    }

    static void onCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant*,
                       GDBusMethodInvocation* invocation, gpointer self)
    {
        auto& prompter = *static_cast<HeldPrompter*>(self);
        {
            const std::lock_guard lock(prompter.m_mutex);
            if (g_str_equal(method, "BeginPrompting"))
                ++prompter.m_begun;
            else if (g_str_equal(method, "StopPrompting"))
                ++prompter.m_stopped;
            prompter.m_changed.notify_all();
        }
        g_dbus_method_invocation_return_value(invocation, g_variant_new("()"));
    }

    void run()
    {
        m_context = g_main_context_new();
        g_main_context_push_thread_default(m_context);
        m_loop = g_main_loop_new(m_context, FALSE);
        GError* error = nullptr;
        gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        // A connection of its own, so closing it takes the name away.
        GDBusConnection* bus = address ? g_dbus_connection_new_for_address_sync(
                                             address,
                                             GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                             nullptr, nullptr, &error)
                                       : nullptr;
        g_free(address);
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(
            "<node><interface name='org.gnome.keyring.internal.Prompter'>"
            "<method name='BeginPrompting'><arg type='o' direction='in'/></method>"
            "<method name='PerformPrompt'><arg type='o' direction='in'/><arg type='s' direction='in'/>"
            "<arg type='a{sv}' direction='in'/><arg type='s' direction='in'/></method>"
            "<method name='StopPrompting'><arg type='o' direction='in'/></method>"
            "</interface></node>",
            nullptr);
        static const GDBusInterfaceVTable vtable = {&HeldPrompter::onCall, nullptr, nullptr, {}};
        if (bus) {
            g_dbus_connection_register_object(bus, "/org/gnome/keyring/Prompter", node->interfaces[0], &vtable, this,
                                              nullptr, &error);
            GVariant* owned = g_dbus_connection_call_sync(
                bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                g_variant_new("(su)", "org.gnome.keyring.SystemPrompter", 4u /* do not queue */), G_VARIANT_TYPE("(u)"),
                G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
            if (owned)
                g_variant_unref(owned);
        }
        EXPECT_TRUE(bus && !error) << (error ? error->message : "no bus");
        g_clear_error(&error);
        {
            const std::lock_guard lock(m_mutex);
            m_ready = true;
            m_changed.notify_all();
        }
        g_main_loop_run(m_loop);
        if (bus) {
            g_dbus_connection_close_sync(bus, nullptr, nullptr);
            g_object_unref(bus);
        }
        g_dbus_node_info_unref(node);
        while (g_main_context_iteration(m_context, FALSE)) {
        }
        g_main_loop_unref(m_loop);
        g_main_context_pop_thread_default(m_context);
        g_main_context_unref(m_context);
    }

    std::thread m_thread;
    GMainContext* m_context = nullptr;
    GMainLoop* m_loop = nullptr;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_ready = false;
    int m_begun = 0;
    int m_stopped = 0;
};

} // namespace tarnwick::testing

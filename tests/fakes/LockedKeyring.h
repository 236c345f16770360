#pragma once

// Locking and unlocking the login keyring of the gnome-keyring that with-keyring.sh runs, for the
// tests that meet a locked keyring. Test code only: failures are reported to GoogleTest.
#include <cstdlib>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace tarnwick::testing {

inline constexpr const char* loginCollection = "/org/freedesktop/secrets/collection/login";

// Runs what GDBus queued for the test thread, so nothing it holds outlives the helper.
inline void drainMainContext()
{
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

inline GVariant* callKeyring(GDBusConnection* bus, const char* interface, const char* method, GVariant* arguments,
                             const char* replyType)
{
    GError* error = nullptr;
    GVariant* reply =
        g_dbus_connection_call_sync(bus, "org.freedesktop.secrets", "/org/freedesktop/secrets", interface, method,
                                    arguments, G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    if (!reply) {
        ADD_FAILURE() << method << ": " << (error ? error->message : "");
        g_clear_error(&error);
    }
    return reply;
}

// Locks the login keyring as a screen locker would; unlocks it again with its password (no
// prompt) when unlock() is called or the object goes, whatever happened.
class LockedKeyring
{
public:
    LockedKeyring() : m_bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr))
    {
        const char* paths[] = {loginCollection, nullptr};
        if (GVariant* reply =
                callKeyring(m_bus, "org.freedesktop.Secret.Service", "Lock", g_variant_new("(^ao)", paths), "(aoo)"))
            g_variant_unref(reply);
    }

    ~LockedKeyring()
    {
        unlock();
        g_object_unref(m_bus);
        drainMainContext();
    }

    void unlock()
    {
        if (std::exchange(m_unlocked, true))
            return;
        // The session belongs to this connection, so both calls go through it.
        GVariant* opened = callKeyring(m_bus, "org.freedesktop.Secret.Service", "OpenSession",
                                       g_variant_new("(sv)", "plain", g_variant_new_string("")), "(vo)");
        if (opened) {
            const char* session = nullptr;
            g_variant_get(opened, "(v&o)", nullptr, &session);
            const char* password = std::getenv("TARNWICK_TEST_KEYRING_PASSWORD");
            const std::string secret = password ? password : "";
            GVariant* master = g_variant_new(
                "(o@ay@ays)", session, g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "", 0, 1),
                g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, secret.data(), secret.size(), 1), "text/plain");
            if (GVariant* reply = callKeyring(m_bus, "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface",
                                              "UnlockWithMasterPassword",
                                              g_variant_new("(o@(oayays))", loginCollection, master), "()"))
                g_variant_unref(reply);
            g_variant_unref(opened);
        }
    }
    LockedKeyring(const LockedKeyring&) = delete;
    LockedKeyring& operator=(const LockedKeyring&) = delete;

private:
    GDBusConnection* m_bus;
    bool m_unlocked = false;
};

} // namespace tarnwick::testing

// Runs on a private session bus (dbus-run-session), which also stands in for the system bus:
// stand-ins for the portal and logind on a second connection of this process send what the
// desktop would, and the services under test hear it over the bus.
#include "platform/activation/DBusActivationListener.h"
#include "platform/appearance/PortalDesktopAppearance.h"
#include "platform/power/LogindSystemWake.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QMap>
#include <QVariantMap>
#include <cstdlib>
#include <functional>
#include "fakes/SpinEventLoop.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::platform {
namespace {

using testing::settle;
using testing::spinUntil;

using SettingsMap = QMap<QString, QVariantMap>;



class DesktopServicesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const char* session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        ASSERT_NE(session, nullptr) << "run under dbus-run-session";
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", session, 1);
    }

    void SetUp() override
    {
        peer = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "peer");
        ASSERT_TRUE(peer.isConnected());
    }

    void TearDown() override
    {
        for (const auto& name : m_names)
            peer.unregisterService(name);
        peer.unregisterObject("/", QDBusConnection::UnregisterTree);
        QDBusConnection::disconnectFromBus("peer");
    }

    void own(const QString& name)
    {
        ASSERT_TRUE(peer.registerService(name));
        m_names.push_back(name);
    }

    void emitSignal(const QString& path, const QString& interface, const QString& member, const QVariantList& arguments)
    {
        auto message = QDBusMessage::createSignal(path, interface, member);
        message.setArguments(arguments);
        ASSERT_TRUE(peer.send(message));
    }

    int argc = 1;
    char name[20] = "desktop-services";
    char* argv[2] = {name, nullptr};
    QCoreApplication application{argc, argv};
    QDBusConnection peer{QString()};

private:
    std::vector<QString> m_names;
};

TEST_F(DesktopServicesTest, activationRequestsCarryTheirAction)
{
    DBusActivationListener listener;
    std::vector<std::optional<std::string>> received;
    listener.start([&](const std::optional<std::string>& action) { received.push_back(action); });
    settle();

    const QString path = "/com/quillmoor/tarnwick";
    const QString interface = "com.quillmoor.tarnwick";
    emitSignal(path, interface, "activate", {QString("dashboard")});
    emitSignal(path, interface, "activate", {QString("Dashboard")});
    emitSignal(path, interface, "activate", {42});
    emitSignal(path, interface, "activate", {});
    emitSignal(path, interface, "somethingElse", {QString("dashboard")});
    emitSignal("/elsewhere", interface, "activate", {QString("dashboard")});
    const std::vector<std::optional<std::string>> expected{"dashboard", "Dashboard", std::nullopt, std::nullopt};
    EXPECT_TRUE(spinUntil([&] { return received.size() >= expected.size(); }));
    settle();
    EXPECT_EQ(received, expected);

    listener.stop();
    settle();
    emitSignal(path, interface, "activate", {QString("panel")});
    settle();
    EXPECT_EQ(received.size(), expected.size());
}

TEST_F(DesktopServicesTest, wakeIsPrepareForSleepFalseFromLogind)
{
    LogindSystemWake wake;
    int wakes = 0;
    wake.start([&] { ++wakes; });
    settle();

    const QString path = "/org/freedesktop/login1";
    const QString interface = "org.freedesktop.login1.Manager";
    // Not from logind: ignored.
    emitSignal(path, interface, "PrepareForSleep", {false});
    settle();
    EXPECT_EQ(wakes, 0);

    own("org.freedesktop.login1");
    settle();
    emitSignal(path, interface, "PrepareForSleep", {true});
    emitSignal(path, interface, "PrepareForSleep", {false});
    EXPECT_TRUE(spinUntil([&] { return wakes == 1; }));
    settle();
    EXPECT_EQ(wakes, 1);
}

// The portal's Settings interface: answers ReadAll from a table.
class FakePortal final : public QDBusVirtualObject
{
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != QLatin1String("org.freedesktop.portal.Settings") ||
            message.member() != QLatin1String("ReadAll"))
            return false;
        ++reads;
        SettingsMap answer;
        const auto wanted = message.arguments().value(0).toStringList();
        for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
            if (wanted.contains(it.key()))
                answer.insert(it.key(), it.value());
        }
        connection.send(message.createReply(QVariant::fromValue(answer)));
        return true;
    }

    SettingsMap settings;
    int reads = 0;
};

TEST_F(DesktopServicesTest, appearanceFollowsThePortal)
{
    qDBusRegisterMetaType<SettingsMap>();
    FakePortal portal;
    portal.settings["org.freedesktop.appearance"]["color-scheme"] = QVariant::fromValue(uint(1));
    portal.settings["org.gnome.desktop.interface"]["enable-animations"] = true;
    portal.settings["org.gnome.desktop.interface"]["gtk-theme"] = QString("Adwaita");
    ASSERT_TRUE(peer.registerVirtualObject("/org/freedesktop/portal/desktop", &portal));
    own("org.freedesktop.portal.Desktop");

    PortalDesktopAppearance appearance;
    EXPECT_EQ(appearance.colorScheme(), DesktopColorScheme::light);
    int changes = 0;
    appearance.start([&] { ++changes; });
    ASSERT_TRUE(spinUntil([&] { return changes == 1; }));
    EXPECT_EQ(appearance.colorScheme(), DesktopColorScheme::dark);
    EXPECT_FALSE(appearance.reduceMotion());

    struct Step
    {
        const char* name;
        QString space;
        QString key;
        QVariant value;
        DesktopColorScheme scheme;
        bool reduceMotion;
        bool changes;
    };
    const QString appearanceSpace = "org.freedesktop.appearance";
    const QString gnome = "org.gnome.desktop.interface";
    const QString kde = "org.kde.kdeglobals.KDE";
    const Step steps[] = {
        {"no preference is light", appearanceSpace, "color-scheme", uint(0), DesktopColorScheme::light, false, true},
        {"same again", appearanceSpace, "color-scheme", uint(0), DesktopColorScheme::light, false, false},
        {"prefer light", appearanceSpace, "color-scheme", uint(2), DesktopColorScheme::light, false, false},
        {"dark", appearanceSpace, "color-scheme", uint(1), DesktopColorScheme::dark, false, true},
        {"another key", gnome, "gtk-theme", QString("Adwaita-dark"), DesktopColorScheme::dark, false, false},
        {"GNOME animations off", gnome, "enable-animations", false, DesktopColorScheme::dark, true, true},
        {"GNOME animations on", gnome, "enable-animations", true, DesktopColorScheme::dark, false, true},
        {"KDE factor 0", kde, "AnimationDurationFactor", 0.0, DesktopColorScheme::dark, true, true},
        {"KDE factor as text", kde, "AnimationDurationFactor", QString("0.5"), DesktopColorScheme::dark, false, true},
        {"KDE factor 0 as text", kde, "AnimationDurationFactor", QString("0"), DesktopColorScheme::dark, true, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const int before = changes;
        emitSignal("/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings", "SettingChanged",
                   {step.space, step.key, QVariant::fromValue(QDBusVariant(step.value))});
        // A marker setting that always changes tells when the step has been handled.
        emitSignal("/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings", "SettingChanged",
                   {appearanceSpace, "color-scheme",
                    QVariant::fromValue(QDBusVariant(uint(step.scheme == DesktopColorScheme::dark ? 2 : 1)))});
        ASSERT_TRUE(spinUntil([&] { return changes >= before + (step.changes ? 2 : 1); }));
        EXPECT_EQ(changes, before + (step.changes ? 2 : 1));
        // Undo the marker.
        emitSignal("/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings", "SettingChanged",
                   {appearanceSpace, "color-scheme",
                    QVariant::fromValue(QDBusVariant(uint(step.scheme == DesktopColorScheme::dark ? 1 : 0)))});
        ASSERT_TRUE(spinUntil([&] { return changes == before + (step.changes ? 3 : 2); }));
        EXPECT_EQ(appearance.colorScheme(), step.scheme);
        EXPECT_EQ(appearance.reduceMotion(), step.reduceMotion);
    }
}

TEST_F(DesktopServicesTest, withoutAPortalTheDefaultsStay)
{
    PortalDesktopAppearance appearance;
    int changes = 0;
    appearance.start([&] { ++changes; });
    settle();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(appearance.colorScheme(), DesktopColorScheme::light);
    EXPECT_FALSE(appearance.reduceMotion());
}

} // namespace
} // namespace tarnwick::platform

// Runs on a private session bus (dbus-run-session): a small notification server on a second
// connection of this process records each Notify call as it arrives over the bus.
#include "platform/notifications/FreedesktopNotifier.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include "fakes/SpinEventLoop.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace tarnwick::platform {
namespace {

using testing::spinUntil;

struct Call
{
    QString appName;
    uint replacesId = 0;
    QString summary;
    QString body;
    QVariantMap hints;
    int expireTimeout = 0;
};

class NotificationServer final : public QDBusVirtualObject
{
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() == QLatin1String("GetCapabilities")) {
            connection.send(message.createReply(QStringList{"body", "body-markup"}));
            return true;
        }
        if (message.member() != QLatin1String("Notify") || message.arguments().size() != 8)
            return false;
        const auto args = message.arguments();
        calls.push_back(Call{args[0].toString(), args[1].toUInt(), args[3].toString(), args[4].toString(),
                             qdbus_cast<QVariantMap>(args[6]), args[7].toInt()});
        signatures.push_back(message.signature());
        const uint id = args[1].toUInt() != 0 ? args[1].toUInt() : m_nextId++;
        connection.send(message.createReply(QVariant::fromValue(id)));
        return true;
    }

    std::vector<Call> calls;
    std::vector<QString> signatures;

private:
    uint m_nextId = 41;
};


TEST(FreedesktopNotifier, notifyCallsOnTheWire)
{
    int argc = 1;
    char name[] = "notifier-tests";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);

    NotificationServer server;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "server");
        ASSERT_TRUE(bus.isConnected()) << "run under dbus-run-session";
        ASSERT_TRUE(bus.registerVirtualObject("/org/freedesktop/Notifications", &server));
        ASSERT_TRUE(bus.registerService("org.freedesktop.Notifications"));

        FreedesktopNotifier notifier;
        // From another thread, as the coordinator's watcher pass does.
        std::thread([&] {
            notifier.deliver({"threshold|claude|95|0.0", "Claude is almost out", "4% of weekly left.",
                              Notification::Urgency::critical});
            notifier.deliver(
                {"deal|x", "Codex: limits reset early", "R&D <5h> \u2014 use it.", Notification::Urgency::normal});
            notifier.deliver({"threshold|claude|95|0.0", "Claude is almost out", "3% of weekly left.",
                              Notification::Urgency::critical});
        }).join();
        ASSERT_TRUE(spinUntil([&] { return server.calls.size() == 3; }));

        EXPECT_EQ(server.signatures[0], "susssasa{sv}i");
        const Call& first = server.calls[0];
        EXPECT_EQ(first.appName, "Tarnwick");
        EXPECT_EQ(first.replacesId, 0u);
        EXPECT_EQ(first.summary, "Claude is almost out");
        EXPECT_EQ(first.body, "4% of weekly left.");
        EXPECT_EQ(first.expireTimeout, -1);
        EXPECT_EQ(first.hints.value("suppress-sound").toBool(), true);
        EXPECT_EQ(first.hints.value("suppress-sound").metaType(), QMetaType::fromType<bool>());
        EXPECT_EQ(first.hints.value("urgency").metaType(), QMetaType::fromType<uchar>()) << "a byte on the wire";
        EXPECT_EQ(first.hints.value("urgency").value<uchar>(), 2);

        EXPECT_EQ(server.calls[1].replacesId, 0u) << "another identifier adds a notification";
        EXPECT_EQ(server.calls[1].body, QString::fromUtf8("R&amp;D &lt;5h&gt; \u2014 use it."))
            << "escaped for a server that reads markup";
        EXPECT_EQ(server.calls[1].hints.value("urgency").value<uchar>(), 1);
        EXPECT_EQ(server.calls[2].replacesId, 41u) << "the same identifier replaces the first";
        EXPECT_EQ(server.calls[2].body, "3% of weekly left.");

        bus.unregisterObject("/org/freedesktop/Notifications");
    }
    QDBusConnection::disconnectFromBus("server");
}

} // namespace
} // namespace tarnwick::platform

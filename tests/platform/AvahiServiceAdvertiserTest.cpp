// Runs on a private bus (dbus-run-session) that the advertiser takes for the system bus: a small
// stand-in for the Avahi daemon on it records what is registered and reports name collisions
// the way the daemon does. Nothing is advertised on any network.
#include "platform/discovery/AvahiServiceAdvertiser.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <cstdlib>
#include <functional>
#include "fakes/SpinEventLoop.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <vector>

namespace tarnwick::platform {
namespace {

struct Service
{
    std::string name;
    std::string type;
    std::uint16_t port = 0;

    bool operator==(const Service&) const = default;
};

// Entry-group states and the error names of the daemon's D-Bus interface.
constexpr int uncommitted = 0;
constexpr int registering = 1;
constexpr int established = 2;
constexpr int collision = 3;

class FakeAvahiDaemon final : public QDBusVirtualObject
{
public:
    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (silent)
            return true; // taken, never answered: the caller waits for the bus's timeout
        const QString member = message.member();
        if (message.interface() == QLatin1String("org.freedesktop.Avahi.Server")) {
            if (member == QLatin1String("GetAPIVersion"))
                return reply(message, connection, QVariant::fromValue(uint(0x0203)));
            if (member == QLatin1String("GetState"))
                return reply(message, connection, QVariant::fromValue(int(2))); // running
            if (member == QLatin1String("EntryGroupNew")) {
                const QString path = QStringLiteral("/Client1/EntryGroup%1").arg(++m_groupCount);
                m_groups[path.toStdString()] = Group{uncommitted, {}, message.service()};
                return reply(message, connection, QVariant::fromValue(QDBusObjectPath(path)));
            }
        }
        if (message.interface() == QLatin1String("org.freedesktop.Avahi.EntryGroup")) {
            const auto found = m_groups.find(message.path().toStdString());
            if (found == m_groups.end())
                return false;
            Group& group = found->second;
            if (member == QLatin1String("GetState"))
                return reply(message, connection, QVariant::fromValue(group.state));
            if (member == QLatin1String("AddService")) {
                const auto args = message.arguments();
                group.services.push_back(Service{args[3].toString().toStdString(), args[4].toString().toStdString(),
                                                 static_cast<std::uint16_t>(args[7].toUInt())});
                return reply(message, connection, {});
            }
            if (member == QLatin1String("Commit")) {
                reply(message, connection, {});
                for (const auto& service : group.services)
                    committed.push_back(service.name);
                const bool taken = std::any_of(group.services.begin(), group.services.end(), [this](const Service& s) {
                    return takenOnNetwork.contains(s.name);
                });
                if (taken) {
                    group.services.clear();
                    setState(connection, message.path(), group, collision, "org.freedesktop.Avahi.CollisionError");
                } else {
                    setState(connection, message.path(), group, registering, "org.freedesktop.Avahi.Success");
                    setState(connection, message.path(), group, established, "org.freedesktop.Avahi.Success");
                }
                return true;
            }
            if (member == QLatin1String("Reset")) {
                group.services.clear();
                reply(message, connection, {});
                setState(connection, message.path(), group, uncommitted, "org.freedesktop.Avahi.Success");
                return true;
            }
            if (member == QLatin1String("Free")) {
                m_groups.erase(found);
                return reply(message, connection, {});
            }
        }
        return false;
    }

    // What the network would see now.
    std::vector<Service> advertised() const
    {
        std::vector<Service> services;
        for (const auto& [path, group] : m_groups) {
            if (group.state == established)
                services.insert(services.end(), group.services.begin(), group.services.end());
        }
        return services;
    }

    // A restarted daemon knows nothing of what was registered before.
    void forget() { m_groups.clear(); }

    std::set<std::string> takenOnNetwork;
    bool silent = false; // a daemon that has stopped answering
    std::vector<std::string> committed; // every name committed, in order

private:
    struct Group
    {
        int state = uncommitted;
        std::vector<Service> services;
        QString owner; // the client's unique bus name: group signals go to it alone, as the daemon's do
    };

    static bool reply(const QDBusMessage& message, const QDBusConnection& connection, const QVariant& value)
    {
        connection.send(value.isValid() ? message.createReply(value) : message.createReply());
        return true;
    }

    static void setState(const QDBusConnection& connection, const QString& path, Group& group, int state,
                         const char* error)
    {
        group.state = state;
        QDBusMessage signal = QDBusMessage::createTargetedSignal(
            group.owner, path, QStringLiteral("org.freedesktop.Avahi.EntryGroup"), QStringLiteral("StateChanged"));
        signal << state << QString::fromLatin1(error);
        connection.send(signal);
    }

    std::map<std::string, Group> m_groups;
    int m_groupCount = 0;
};

bool spinUntil(const std::function<bool()>& done)
{
    return testing::spinUntil(done, 30000);
}

class AvahiServiceAdvertiserTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The advertiser speaks to the daemon on the system bus; here that is the private bus.
        const char* session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        ASSERT_NE(session, nullptr) << "run under dbus-run-session";
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", session, 1);
    }

    // Puts the stand-in daemon on the bus under the daemon's name.
    void startDaemon()
    {
        bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "avahi");
        ASSERT_TRUE(bus.isConnected());
        ASSERT_TRUE(bus.registerVirtualObject("/", &daemon, QDBusConnection::SubPath));
        ASSERT_TRUE(bus.registerService("org.freedesktop.Avahi"));
    }

    void TearDown() override
    {
        bus.unregisterService("org.freedesktop.Avahi");
        bus.unregisterObject("/", QDBusConnection::UnregisterTree);
        QDBusConnection::disconnectFromBus("avahi");
    }

    int argc = 1;
    char name[12] = "avahi-tests";
    char* argv[2] = {name, nullptr};
    QCoreApplication application{argc, argv};
    FakeAvahiDaemon daemon;
    QDBusConnection bus{QString()};
};

TEST_F(AvahiServiceAdvertiserTest, advertisesWithdrawsAndAdvertisesAgain)
{
    startDaemon();
    AvahiServiceAdvertiser advertiser;
    advertiser.advertise("Ana\u2019s Laptop", "_tarnwick._tcp", 50123);
    const std::vector<Service> expected{{"Ana\u2019s Laptop", "_tarnwick._tcp", 50123}};
    EXPECT_TRUE(spinUntil([&] { return daemon.advertised() == expected; }));
    EXPECT_TRUE(spinUntil([&] { return advertiser.status().registered; }));
    EXPECT_EQ(advertiser.status().name, "Ana\u2019s Laptop");

    advertiser.withdraw();
    EXPECT_TRUE(spinUntil([&] { return daemon.advertised().empty(); }));
    EXPECT_TRUE(spinUntil([&] { return !advertiser.status().registered; }));

    advertiser.advertise("Ana\u2019s Laptop", "_tarnwick._tcp", 50999);
    EXPECT_TRUE(spinUntil(
        [&] { return daemon.advertised() == std::vector<Service>{{"Ana\u2019s Laptop", "_tarnwick._tcp", 50999}}; }));
}

TEST_F(AvahiServiceAdvertiserTest, aNameTakenOnTheNetworkIsReplacedByAnAlternative)
{
    startDaemon();
    daemon.takenOnNetwork = {"Lab", "Lab #2"};
    AvahiServiceAdvertiser advertiser;
    advertiser.advertise("Lab", "_tarnwick._tcp", 50123);
    EXPECT_TRUE(spinUntil(
        [&] { return daemon.advertised() == std::vector<Service>{{"Lab #3", "_tarnwick._tcp", 50123}}; }));
    EXPECT_EQ(daemon.committed, (std::vector<std::string>{"Lab", "Lab #2", "Lab #3"}));
    EXPECT_TRUE(spinUntil([&] { return advertiser.status() == AvahiServiceAdvertiser::Status{true, "Lab #3", {}}; }))
        << "the name the network knows it by";
}

TEST_F(AvahiServiceAdvertiserTest, aDaemonThatStartsLaterIsWaitedFor)
{
    AvahiServiceAdvertiser advertiser;
    std::atomic<int> changes{0};
    advertiser.setStatusHandler([&changes] { ++changes; });
    advertiser.advertise("Lab", "_tarnwick._tcp", 50123);
    // Give the advertiser time to find no daemon; the call itself never waited for one.
    QDeadlineTimer settle(300);
    while (!settle.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(advertiser.status(), (AvahiServiceAdvertiser::Status{false, {}, "the Avahi daemon is not running"}));
    EXPECT_GE(changes.load(), 1);
    startDaemon();
    EXPECT_TRUE(spinUntil([&] { return advertiser.status().registered; }));
    EXPECT_TRUE(spinUntil(
        [&] { return daemon.advertised() == std::vector<Service>{{"Lab", "_tarnwick._tcp", 50123}}; }));
}

TEST_F(AvahiServiceAdvertiserTest, aRestartedDaemonGetsTheAdvertisementAgain)
{
    startDaemon();
    AvahiServiceAdvertiser advertiser;
    advertiser.advertise("Lab", "_tarnwick._tcp", 50123);
    const std::vector<Service> expected{{"Lab", "_tarnwick._tcp", 50123}};
    ASSERT_TRUE(spinUntil([&] { return daemon.advertised() == expected; }));

    ASSERT_TRUE(bus.unregisterService("org.freedesktop.Avahi"));
    daemon.forget();
    ASSERT_TRUE(bus.registerService("org.freedesktop.Avahi"));
    EXPECT_TRUE(spinUntil([&] { return daemon.advertised() == expected; }));
    EXPECT_EQ(daemon.committed.size(), 2u);
}

TEST_F(AvahiServiceAdvertiserTest, aLongNameIsCutAtACharacterBoundary)
{
    startDaemon();
    AvahiServiceAdvertiser advertiser;
    // 62 ASCII bytes and a two-byte character: 64 bytes, one over the limit.
    const std::string name = std::string(62, 'n') + "\u00e9";
    advertiser.advertise(name, "_tarnwick._tcp", 50123);
    EXPECT_TRUE(spinUntil([&] {
        return daemon.advertised() == std::vector<Service>{{std::string(62, 'n'), "_tarnwick._tcp", 50123}};
    }));
}

// A daemon that has stopped answering cannot hold up the program's end: the advertiser's owner
// goes on at once, not after the bus's 25-s timeout.
TEST_F(AvahiServiceAdvertiserTest, aDaemonThatDoesNotAnswerDoesNotHoldUpTheEnd)
{
    startDaemon();
    auto advertiser = std::make_unique<AvahiServiceAdvertiser>();
    advertiser->advertise("Lab", "_tarnwick._tcp", 50123);
    ASSERT_TRUE(spinUntil([&] { return advertiser->status().registered; }));
    daemon.silent = true;
    advertiser->advertise("Lab", "_tarnwick._tcp", 50124); // the advertiser's thread now waits on the daemon
    QDeadlineTimer settle(300);
    while (!settle.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    const auto start = std::chrono::steady_clock::now();
    advertiser.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(AvahiServiceAdvertiserWithoutBus, neitherBlocksNorFails)
{
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/tarnwick-test-bus", 1);
    AvahiServiceAdvertiser advertiser;
    advertiser.advertise("Lab", "_tarnwick._tcp", 50123);
    advertiser.withdraw();
    advertiser.advertise("Lab", "_tarnwick._tcp", 50124);
    EXPECT_FALSE(advertiser.status().registered);
    EXPECT_FALSE(advertiser.status().reason.empty());
}

} // namespace
} // namespace tarnwick::platform

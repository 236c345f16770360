#include "app/Activation.h"
#include "app/SingleInstanceLock.h"
#include "platform/activation/DBusActivationListener.h"
#include "fakes/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>

namespace tarnwick::app {
namespace {

TEST(Activation, handOverActionFollowsTheFlags)
{
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"tarnwick"}, "panel"},
        {{"tarnwick", "--panel"}, "panel"},
        {{"tarnwick", "--show"}, "dashboard"},
        {{"tarnwick", "--panel", "--dashboard"}, "dashboard"},
        {{"tarnwick", "--Show"}, "panel"},
    };
    for (const auto& [arguments, expected] : cases)
        EXPECT_EQ(Activation::handOverAction(arguments), expected) << arguments.back();
}

class Listener : public QObject
{
    Q_OBJECT
public:
    QString action;
public slots:
    void activate(const QString& value) { action = value; }
};

// A private session bus for one test, with a listener for the activation signal on it.
class PrivateBus
{
public:
    PrivateBus()
    {
        m_daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (!m_daemon.waitForStarted(5000) || !m_daemon.waitForReadyRead(5000))
            return;
        address = m_daemon.readLine().trimmed();
        m_application.emplace(m_argc, m_argv);
        auto bus = QDBusConnection::connectToBus(QString::fromUtf8(address), "listener");
        listening = bus.connect({}, Activation::objectPath, Activation::interfaceName, Activation::memberName,
                                &listener, SLOT(activate(QString)));
    }
    ~PrivateBus()
    {
        QDBusConnection::disconnectFromBus("listener");
        m_daemon.kill();
        m_daemon.waitForFinished();
    }

    // The action received within `milliseconds`, or an empty text.
    QString awaitAction(int milliseconds)
    {
        const QDeadlineTimer deadline(milliseconds);
        while (listener.action.isEmpty() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return listener.action;
    }

    QByteArray address;
    bool listening = false;
    Listener listener;

private:
    QProcess m_daemon;
    int m_argc = 1;
    char m_name[5] = "test";
    char* m_argv[2] = {m_name, nullptr};
    std::optional<QCoreApplication> m_application;
};

TEST(Activation, theSignalReachesAListenerOnTheSessionBus)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.listening) << "no private session bus (dbus-daemon missing?)";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address.constData(), 1);
    EXPECT_TRUE(Activation::post("dashboard"));
    EXPECT_EQ(bus.awaitAction(5000), "dashboard");
}

// The running copy's listener hears what a second launch posts, action and all.
TEST(Activation, theRunningCopysListenerHearsThePostedAction)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.listening) << "no private session bus (dbus-daemon missing?)";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address.constData(), 1);
    platform::DBusActivationListener listener;
    std::vector<std::optional<std::string>> actions;
    listener.start([&](const std::optional<std::string>& action) { actions.push_back(action); });
    // The listener's match rule is in place once the bus has answered a round trip.
    QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.Peer", "Ping"));
    EXPECT_TRUE(Activation::post(Activation::handOverAction({"tarnwick", "--show"})));
    EXPECT_TRUE(Activation::post(Activation::handOverAction({"tarnwick"})));
    const QDeadlineTimer deadline(5000);
    while (actions.size() < 2 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(actions, (std::vector<std::optional<std::string>>{"dashboard", "panel"}));
}

struct Launch
{
    int status = -1;
    QString err;
};

// Runs `executable` with `arguments` in `home` on the bus, as a user's second launch would.
Launch launch(const QString& executable, const QStringList& arguments, const testing::TempHome& home,
              const PrivateBus& bus)
{
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", QString::fromStdString(home.path().string()));
    environment.remove("XDG_DATA_HOME");
    environment.remove("XDG_CONFIG_HOME");
    environment.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromUtf8(bus.address));
    // Without a graphical session an interactive start ends at once with a message.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(executable, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

#ifdef TARNWICK_PRODUCTION_COPY
constexpr const char* productionCopy = TARNWICK_PRODUCTION_COPY;
#else
constexpr const char* productionCopy = nullptr;
#endif

// What an interactive start says when there is no graphical session.
const char* const noSession = "no graphical session";

// The copy installed at the configured prefix, started while another instance holds the lock,
// hands over and exits; without a holder it takes the lock itself. A build-tree copy never hands
// over.
TEST(Activation, aSecondLaunchOfTheInstalledCopyHandsOverToTheFirst)
{
    if (!productionCopy)
        GTEST_SKIP() << "no production copy installed inside the build folder";
    PrivateBus bus;
    ASSERT_TRUE(bus.listening) << "no private session bus (dbus-daemon missing?)";
    const testing::TempHome home;
    const auto supportDir = home.paths().supportDir;

    {
        SingleInstanceLock first(supportDir);
        ASSERT_TRUE(first.acquire());
        const auto development = launch(TARNWICK_EXECUTABLE, {"--show"}, home, bus);
        EXPECT_EQ(development.status, 1);
        EXPECT_TRUE(development.err.contains(noSession)) << development.err.toStdString();
        EXPECT_EQ(bus.awaitAction(500), "");

        const auto second = launch(productionCopy, {"--show"}, home, bus);
        EXPECT_EQ(second.status, 0) << second.err.toStdString();
        EXPECT_EQ(second.err, "");
        EXPECT_EQ(bus.awaitAction(5000), "dashboard");
    }

    bus.listener.action.clear();
    const auto alone = launch(productionCopy, {}, home, bus);
    EXPECT_EQ(alone.status, 1);
    EXPECT_TRUE(alone.err.contains(noSession)) << alone.err.toStdString();
    EXPECT_EQ(bus.awaitAction(500), "");
    EXPECT_TRUE(std::filesystem::exists(supportDir / "production.lock"));
}

} // namespace
} // namespace tarnwick::app

#include "ActivationTest.moc"

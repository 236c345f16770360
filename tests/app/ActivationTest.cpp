#include "app/Activation.h"
#include "app/SingleInstanceLock.h"
#include "platform/activation/DBusActivationListener.h"
#include "platform/activation/SocketActivationListener.h"
#include "fakes/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <optional>
#include <fcntl.h>
#include <functional>
#include <map>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

namespace tarnwick::app {
namespace {

using Outcome = SingleInstanceLock::Outcome;
using Actions = std::vector<std::optional<std::string>>;

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

// Runs the event loop until `done` holds or `milliseconds` pass.
void spin(const std::function<bool()>& done, int milliseconds = 10000)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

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

// A hand-over sent before the running instance reads its socket waits there, is taken once the
// listener starts, and is answered.
TEST(Activation, aHandOverMadeBeforeTheListenerStartsIsDelivered)
{
    ensureApplication();
    const testing::TempHome home;
    SingleInstanceLock lock(home.paths().supportDir);
    ASSERT_EQ(lock.acquire().value(), Outcome::held);
    auto sent = std::async(std::launch::async, [&] { return Activation::handOver(home.paths().supportDir, "dashboard"); });
    ASSERT_EQ(sent.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout) << "answered with nobody reading";

    platform::SocketActivationListener listener(lock.handOverSocket());
    Actions actions;
    listener.start([&](const std::optional<std::string>& action) { actions.push_back(action); });
    spin([&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    const auto result = sent.get();
    EXPECT_TRUE(result.ok()) << result.error().message;
    EXPECT_EQ(actions, (Actions{"dashboard"}));
}

TEST(Activation, aHandOverNobodyTakesIsAnError)
{
    ensureApplication();
    const testing::TempHome home;
    const auto nobody = Activation::handOver(home.paths().supportDir, "panel");
    ASSERT_FALSE(nobody.ok());
    EXPECT_NE(nobody.error().message.find("Could not reach the running instance"), std::string::npos)
        << nobody.error().message;

    SingleInstanceLock lock(home.paths().supportDir);
    ASSERT_EQ(lock.acquire().value(), Outcome::held);
    const auto unanswered = Activation::handOver(home.paths().supportDir, "panel", std::chrono::milliseconds(200));
    ASSERT_FALSE(unanswered.ok());
    EXPECT_NE(unanswered.error().message.find("did not take the request in time"), std::string::npos) << unanswered.error().message;
}

// Out of file descriptors, the pending connection is not accepted in a busy loop: accepting
// pauses, and the request is taken once descriptors are free again.
TEST(Activation, aListenerOutOfDescriptorsWaitsInsteadOfSpinning)
{
    ensureApplication();
    const testing::TempHome home;
    SingleInstanceLock lock(home.paths().supportDir);
    ASSERT_EQ(lock.acquire().value(), Outcome::held);
    platform::SocketActivationListener listener(lock.handOverSocket());
    Actions actions;
    listener.start([&](const std::optional<std::string>& action) { actions.push_back(action); });
    QCoreApplication::processEvents();

    // Counts the event loop's wake-ups while it waits for events (spin() never waits).
    int wakeUps = 0;
    const auto counter = QObject::connect(QCoreApplication::eventDispatcher(), &QAbstractEventDispatcher::awake,
                                          [&] { ++wakeUps; });
    const auto idle = [](int milliseconds) {
        QEventLoop loop;
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    };
    idle(1); // once with descriptors to spare: the sanitizers' first checks of a type need one

    // The client's socket is made first; then every descriptor left is taken.
    const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(client, 0);
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    const int lowestFree = ::fcntl(client, F_DUPFD_CLOEXEC, 0);
    ::close(lowestFree);
    const rlimit lowered{static_cast<rlim_t>(lowestFree) + 8, limit.rlim_max};
    std::vector<int> filler;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        filler.push_back(fd);
    const auto address = SingleInstanceLock::handOverAddress(home.paths().supportDir);
    const bool connected =
        ::connect(client, reinterpret_cast<const sockaddr*>(&address.address), address.length) == 0;
    const bool sent = ::send(client, "dashboard\n", 10, MSG_NOSIGNAL) == 10;

    wakeUps = 0;
    idle(300);
    QObject::disconnect(counter);
    for (const int fd : filler)
        ::close(fd);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    ASSERT_TRUE(connected);
    ASSERT_TRUE(sent);
    EXPECT_TRUE(actions.empty());
    EXPECT_LT(wakeUps, 100) << "the listener woke the event loop without end";

    spin([&] { return !actions.empty(); });
    EXPECT_EQ(actions, (Actions{"dashboard"}));
    char answer[4] = {};
    EXPECT_EQ(::recv(client, answer, 3, 0), 3);
    EXPECT_STREQ(answer, "ok\n");
    ::close(client);
}

// The running instance still answers the signal on the session bus that scripts may send.
TEST(Activation, theBusListenerHearsTheActivateSignal)
{
    QProcess daemon;
    daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    ASSERT_TRUE(daemon.waitForStarted(5000) && daemon.waitForReadyRead(5000)) << "dbus-daemon missing?";
    const auto address = daemon.readLine().trimmed();
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.constData(), 1);
    ensureApplication();
    {
        platform::DBusActivationListener listener;
        Actions actions;
        listener.start([&](const std::optional<std::string>& action) { actions.push_back(action); });
        auto bus = QDBusConnection::sessionBus();
        // The listener's match rule is in place once the bus has answered a round trip.
        bus.call(QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus.Peer", "Ping"));
        // One at a time: two signals sent back to back from this connection are sometimes handed
        // over in the other order, which says nothing of the listener.
        for (const char* action : {"dashboard", "panel"}) {
            auto signal =
                QDBusMessage::createSignal(Activation::objectPath, Activation::interfaceName, Activation::memberName);
            signal << QString(action);
            const auto heard = actions.size();
            bus.send(signal);
            spin([&] { return actions.size() > heard; }, 5000);
        }
        EXPECT_EQ(actions, (Actions{"dashboard", "panel"}));
    }
    daemon.kill();
    daemon.waitForFinished();
}

struct Launch
{
    int status = -1;
    QString err;
};

// Runs `executable` with `arguments` in `home` without a session bus, as a user's second launch
// would, keeping the event loop running meanwhile. `environment` adds to or replaces variables.
Launch launch(const QString& executable, const QStringList& arguments, const testing::TempHome& home,
              const std::map<QString, QString>& environment = {})
{
    auto variables = QProcessEnvironment::systemEnvironment();
    variables.insert("HOME", QString::fromStdString(home.path().string()));
    variables.remove("XDG_DATA_HOME");
    variables.remove("XDG_CONFIG_HOME");
    variables.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QString::fromStdString(home.path().string()) + "/no-bus");
    // Without a graphical session an interactive start ends at once with a message.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        variables.remove(name);
    for (const auto& [name, value] : environment)
        variables.insert(name, value);
    QProcess process;
    process.setProcessEnvironment(variables);
    process.start(executable, arguments);
    spin([&] { return process.state() == QProcess::NotRunning; }, 60000);
    if (process.state() != QProcess::NotRunning || process.exitStatus() != QProcess::NormalExit)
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
// hands over (without any session bus) and exits; without a holder it takes the lock itself. A
// build-tree copy never hands over.
TEST(Activation, aSecondLaunchOfTheInstalledCopyHandsOverToTheFirst)
{
    if (!productionCopy)
        GTEST_SKIP() << "no production copy installed inside the build folder";
    ensureApplication();
    const testing::TempHome home;
    const auto supportDir = home.paths().supportDir;
    Actions actions;
    {
        SingleInstanceLock first(supportDir);
        ASSERT_EQ(first.acquire().value(), Outcome::held);
        platform::SocketActivationListener listener(first.handOverSocket());
        listener.start([&](const std::optional<std::string>& action) { actions.push_back(action); });

        const auto development = launch(TARNWICK_EXECUTABLE, {"--show"}, home);
        EXPECT_EQ(development.status, 1);
        EXPECT_TRUE(development.err.contains(noSession)) << development.err.toStdString();
        EXPECT_TRUE(actions.empty());

        const auto second = launch(productionCopy, {"--show"}, home);
        EXPECT_EQ(second.status, 0) << second.err.toStdString();
        EXPECT_EQ(second.err, "");
        const auto third = launch(productionCopy, {}, home);
        EXPECT_EQ(third.status, 0) << third.err.toStdString();
        EXPECT_EQ(actions, (Actions{"dashboard", "panel"}));
    }

    const auto alone = launch(productionCopy, {}, home);
    EXPECT_EQ(alone.status, 1);
    EXPECT_TRUE(alone.err.contains(noSession)) << alone.err.toStdString();
    EXPECT_TRUE(std::filesystem::exists(supportDir / "production.lock"));
}

// A start that can neither take the lock nor hand over says what failed and where, and exits 1.
TEST(Activation, theInstalledCopyReportsALockItCannotUseOrAnInstanceItCannotReach)
{
    if (!productionCopy)
        GTEST_SKIP() << "no production copy installed inside the build folder";
    ensureApplication();
    {
        const testing::TempHome home;
        const auto lock = home.paths().supportDir / "production.lock";
        std::filesystem::create_directories(lock); // unopenable, even for root
        const auto started = launch(productionCopy, {"--show"}, home);
        EXPECT_EQ(started.status, 1);
        EXPECT_TRUE(started.err.startsWith("tarnwick: ")) << started.err.toStdString();
        EXPECT_TRUE(started.err.contains(QString::fromStdString(lock.string()))) << started.err.toStdString();
        EXPECT_EQ(started.err.count('\n'), 1);
    }
    {
        // The file locked by a process that does not listen: nobody takes the request.
        const testing::TempHome home;
        const auto lock = home.write(home.paths().supportDir.lexically_relative(home.path()) / "production.lock", "");
        const int fd = ::open(lock.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        const auto started = launch(productionCopy, {"--show"}, home);
        ::close(fd);
        EXPECT_EQ(started.status, 1);
        EXPECT_TRUE(started.err.contains("another instance is running, but could not be asked to show itself"))
            << started.err.toStdString();
    }
}

} // namespace
} // namespace tarnwick::app

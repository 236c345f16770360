#include "app/Activation.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QObject>
#include <QProcess>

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

TEST(Activation, theSignalReachesAListenerOnTheSessionBus)
{
    // A private session bus for this test alone.
    QProcess daemon;
    daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    ASSERT_TRUE(daemon.waitForStarted(5000)) << "dbus-daemon is missing";
    ASSERT_TRUE(daemon.waitForReadyRead(5000));
    const QByteArray address = daemon.readLine().trimmed();
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.constData(), 1);

    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    auto listenerBus = QDBusConnection::connectToBus(QString::fromUtf8(address), "listener");
    Listener listener;
    ASSERT_TRUE(listenerBus.connect({}, Activation::objectPath, Activation::interfaceName, Activation::memberName,
                                    &listener, SLOT(activate(QString))));

    EXPECT_TRUE(Activation::post("dashboard"));
    const QDeadlineTimer deadline(5000);
    while (listener.action.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(listener.action, "dashboard");

    QDBusConnection::disconnectFromBus("listener");
    daemon.kill();
    daemon.waitForFinished();
}

} // namespace
} // namespace tarnwick::app

#include "ActivationTest.moc"

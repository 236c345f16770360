#include "platform/power/LogindSystemWake.h"

#include <QDBusConnection>
#include <QObject>

namespace tarnwick::platform {

namespace {
const QString service = QStringLiteral("org.freedesktop.login1");
const QString path = QStringLiteral("/org/freedesktop/login1");
const QString interface = QStringLiteral("org.freedesktop.login1.Manager");
const QString member = QStringLiteral("PrepareForSleep");
} // namespace

// QtDBus 6.4 delivers signals only to named slots.
class LogindSystemWake::Receiver final : public QObject
{
    Q_OBJECT
public:
    std::function<void()> onWake;
    bool connected = false;

public slots:
    void onPrepareForSleep(bool sleeping)
    {
        if (!sleeping && onWake)
            onWake();
    }
};

LogindSystemWake::LogindSystemWake() : m_receiver(std::make_unique<Receiver>()) {}

LogindSystemWake::~LogindSystemWake()
{
    stop();
}

void LogindSystemWake::start(std::function<void()> onWake)
{
    m_receiver->onWake = std::move(onWake);
    if (m_receiver->connected)
        return;
    auto bus = QDBusConnection::systemBus();
    m_receiver->connected =
        bus.isConnected() && bus.connect(service, path, interface, member, m_receiver.get(), SLOT(onPrepareForSleep(bool)));
}

void LogindSystemWake::stop()
{
    if (m_receiver->connected)
        QDBusConnection::systemBus().disconnect(service, path, interface, member, m_receiver.get(),
                                                SLOT(onPrepareForSleep(bool)));
    m_receiver->connected = false;
    m_receiver->onWake = nullptr;
}

} // namespace tarnwick::platform

#include "LogindSystemWake.moc"

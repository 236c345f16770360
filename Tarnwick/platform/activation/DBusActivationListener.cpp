#include "platform/activation/DBusActivationListener.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

namespace tarnwick::platform {

namespace {
const QString path = QStringLiteral("/com/quillmoor/tarnwick");
const QString interface = QStringLiteral("com.quillmoor.tarnwick");
const QString member = QStringLiteral("activate");
} // namespace

// QtDBus 6.4 delivers signals only to named slots; a slot taking the bare message sees every
// signature, so a request whose argument is not a text still arrives (and reads as no action).
class DBusActivationListener::Receiver final : public QObject
{
    Q_OBJECT
public:
    Handler handler;
    bool connected = false;

public slots:
    void onSignal(const QDBusMessage& message)
    {
        if (!handler)
            return;
        const auto arguments = message.arguments();
        std::optional<std::string> action;
        if (!arguments.isEmpty() && arguments.front().metaType() == QMetaType::fromType<QString>())
            action = arguments.front().toString().toStdString();
        handler(action);
    }
};

DBusActivationListener::DBusActivationListener() : m_receiver(std::make_unique<Receiver>()) {}

DBusActivationListener::~DBusActivationListener()
{
    stop();
}

void DBusActivationListener::start(Handler handler)
{
    m_receiver->handler = std::move(handler);
    if (m_receiver->connected)
        return;
    m_receiver->connected = QDBusConnection::sessionBus().connect(QString(), path, interface, member, m_receiver.get(),
                                                                  SLOT(onSignal(QDBusMessage)));
}

void DBusActivationListener::stop()
{
    if (m_receiver->connected)
        QDBusConnection::sessionBus().disconnect(QString(), path, interface, member, m_receiver.get(),
                                                 SLOT(onSignal(QDBusMessage)));
    m_receiver->connected = false;
    m_receiver->handler = nullptr;
}

} // namespace tarnwick::platform

#include "DBusActivationListener.moc"

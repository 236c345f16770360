#include "platform/notifications/FreedesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <cstddef>
#include <deque>
#include <map>
#include <optional>

namespace tarnwick::platform {
namespace {

constexpr int callTimeoutMs = 5000;
// Waiting notifications beyond this drop the oldest; identifiers remembered beyond this are forgotten.
constexpr std::size_t maximumQueued = 50;
constexpr std::size_t maximumRemembered = 200;

} // namespace

// Lives on the event loop's thread; every member is touched only there.
struct FreedesktopNotifier::Sender
{
    QString applicationName;
    QObject context; // queued work and reply watchers die with it
    std::deque<Notification> queue;
    bool inFlight = false;
    std::map<std::string, uint> serverIds; // our identifier -> the server's notification id
    // Whether the server reads the body as markup; asked once, before the first notification.
    std::optional<bool> bodyMarkup;

    void enqueue(Notification notification)
    {
        queue.push_back(std::move(notification));
        if (queue.size() > maximumQueued)
            queue.pop_front();
        sendNext();
    }

    void sendNext()
    {
        if (inFlight || queue.empty())
            return;
        if (!bodyMarkup) {
            askCapabilities();
            return;
        }
        Notification next = std::move(queue.front());
        queue.pop_front();

        const auto known = serverIds.find(next.identifier);
        const uint replacesId = known == serverIds.end() ? 0u : known->second;
        QVariantMap hints;
        hints.insert(QStringLiteral("suppress-sound"), true);
        hints.insert(QStringLiteral("urgency"),
                     QVariant::fromValue<uchar>(next.urgency == Notification::Urgency::critical ? 2 : 1));
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
        call << applicationName << replacesId << QString() << QString::fromStdString(next.title)
             << (*bodyMarkup ? QString::fromStdString(next.body).toHtmlEscaped() : QString::fromStdString(next.body))
             << QStringList() << hints << -1;

        inFlight = true;
        auto* watcher =
            new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, callTimeoutMs), &context);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &context,
                         [this, identifier = std::move(next.identifier)](QDBusPendingCallWatcher* finished) {
                             const QDBusPendingReply<uint> reply = *finished;
                             finished->deleteLater();
                             if (reply.isValid() && reply.value() != 0) {
                                 if (serverIds.size() >= maximumRemembered && !serverIds.count(identifier))
                                     serverIds.erase(serverIds.begin());
                                 serverIds[identifier] = reply.value();
                             }
                             inFlight = false;
                             sendNext();
                         });
    }

    void askCapabilities()
    {
        inFlight = true;
        const QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("GetCapabilities"));
        auto* watcher =
            new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, callTimeoutMs), &context);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &context,
                         [this](QDBusPendingCallWatcher* finished) {
                             const QDBusPendingReply<QStringList> reply = *finished;
                             finished->deleteLater();
                             inFlight = false;
                             if (!reply.isValid()) {
                                 // No server: what is waiting is dropped; the next notification asks again.
                                 queue.clear();
                                 return;
                             }
                             bodyMarkup = reply.value().contains(QStringLiteral("body-markup"));
                             sendNext();
                         });
    }
};

FreedesktopNotifier::FreedesktopNotifier(std::string applicationName) : m_sender(std::make_unique<Sender>())
{
    m_sender->applicationName = QString::fromStdString(applicationName);
}

FreedesktopNotifier::~FreedesktopNotifier() = default;

void FreedesktopNotifier::deliver(Notification notification)
{
    Sender* sender = m_sender.get();
    QMetaObject::invokeMethod(
        &sender->context,
        [sender, notification = std::move(notification)]() mutable { sender->enqueue(std::move(notification)); },
        Qt::QueuedConnection);
}

} // namespace tarnwick::platform

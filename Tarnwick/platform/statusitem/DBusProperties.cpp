#include "platform/statusitem/DBusProperties.h"

#include <QDBusVariant>

namespace tarnwick::platform {

void answerPropertiesCall(const QDBusMessage& message, const QDBusConnection& connection, const QString& interface,
                          const QVariantMap& properties)
{
    const auto arguments = message.arguments();
    const QString& member = message.member();
    const bool ours = arguments.value(0).toString() == interface;
    if (member == QLatin1String("GetAll") && message.signature() == QLatin1String("s")) {
        connection.send(message.createReply(ours ? properties : QVariantMap()));
    } else if (member == QLatin1String("Get") && message.signature() == QLatin1String("ss")) {
        const auto found = properties.find(arguments.value(1).toString());
        if (!ours || found == properties.end())
            connection.send(message.createErrorReply(QDBusError::UnknownProperty, QStringLiteral("No such property")));
        else
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(found.value()))));
    } else if (member == QLatin1String("Set")) {
        connection.send(message.createErrorReply(QDBusError::PropertyReadOnly, QStringLiteral("Read-only")));
    } else {
        connection.send(message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method")));
    }
}

} // namespace tarnwick::platform

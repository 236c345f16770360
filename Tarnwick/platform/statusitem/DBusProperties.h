#pragma once

// Answers org.freedesktop.DBus.Properties calls for an object whose properties are all read-only
// and known up front, for the objects this folder serves through QDBusVirtualObject.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

namespace tarnwick::platform {

inline const QString dbusPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// Get and GetAll of `interface` answer from `properties`; Set is refused; anything else is an
// unknown method.
void answerPropertiesCall(const QDBusMessage& message, const QDBusConnection& connection, const QString& interface,
                          const QVariantMap& properties);

} // namespace tarnwick::platform

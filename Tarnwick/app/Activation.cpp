#include "app/Activation.h"

#include "app/CommandLine.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace tarnwick::app::Activation {

std::string handOverAction(const std::vector<std::string>& arguments)
{
    return hasFlag(arguments, "--dashboard") || hasFlag(arguments, "--show") ? "dashboard" : "panel";
}

bool post(std::string_view action)
{
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    auto message = QDBusMessage::createSignal(objectPath, interfaceName, memberName);
    message << QString::fromUtf8(action.data(), static_cast<qsizetype>(action.size()));
    if (!bus.send(message))
        return false;
    // Messages leave in order: a round trip to the bus makes sure the signal is out before exit.
    const auto ping = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                     "org.freedesktop.DBus.Peer", "Ping");
    bus.call(ping, QDBus::Block, 2000);
    return true;
}

} // namespace tarnwick::app::Activation

#include "platform/statusitem/DBusMenu.h"

#include "platform/statusitem/DBusProperties.h"
#include "platform/statusitem/StatusNotifierTypes.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QMetaObject>
#include <algorithm>

namespace tarnwick::platform {

const QString DBusMenu::path = QStringLiteral("/MenuBar");
const QString DBusMenu::interface = QStringLiteral("com.canonical.dbusmenu");

namespace {

const char* const introspection = R"xml(  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout">
      <arg name="parentId" type="i" direction="in"/>
      <arg name="recursionDepth" type="i" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="revision" type="u" direction="out"/>
      <arg name="layout" type="(ia{sv}av)" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="properties" type="a(ia{sv})" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg name="id" type="i" direction="in"/>
      <arg name="name" type="s" direction="in"/>
      <arg name="value" type="v" direction="out"/>
    </method>
    <method name="Event">
      <arg name="id" type="i" direction="in"/>
      <arg name="eventId" type="s" direction="in"/>
      <arg name="data" type="v" direction="in"/>
      <arg name="timestamp" type="u" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg name="events" type="a(isvu)" direction="in"/>
      <arg name="idErrors" type="ai" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg name="id" type="i" direction="in"/>
      <arg name="needUpdate" type="b" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="updatesNeeded" type="ai" direction="out"/>
      <arg name="idErrors" type="ai" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated">
      <arg name="updatedProps" type="a(ia{sv})"/>
      <arg name="removedProps" type="a(ias)"/>
    </signal>
    <signal name="LayoutUpdated">
      <arg name="revision" type="u"/>
      <arg name="parent" type="i"/>
    </signal>
    <signal name="ItemActivationRequested">
      <arg name="id" type="i"/>
      <arg name="timestamp" type="u"/>
    </signal>
  </interface>
)xml";

// Hosts read a single underscore as the mark of an access key.
QString menuLabel(const std::string& label)
{
    return QString::fromStdString(label).replace(QLatin1Char('_'), QStringLiteral("__"));
}

QList<int> intList(const QVariant& value)
{
    return qdbus_cast<QList<int>>(value);
}

QVariantMap filtered(QVariantMap properties, const QStringList& names)
{
    if (names.isEmpty())
        return properties;
    for (auto it = properties.begin(); it != properties.end();)
        it = names.contains(it.key()) ? std::next(it) : properties.erase(it);
    return properties;
}

} // namespace

DBusMenu::DBusMenu(QDBusConnection bus) : m_bus(std::move(bus))
{
    sni::registerTypes();
    m_registered = m_bus.isConnected() && m_bus.registerVirtualObject(path, this);
}

DBusMenu::~DBusMenu()
{
    if (m_registered)
        m_bus.unregisterObject(path);
}

void DBusMenu::setEntries(std::vector<StatusMenuEntry> entries)
{
    const bool sameLabels = std::equal(entries.begin(), entries.end(), m_entries.begin(), m_entries.end(),
                                       [](const auto& a, const auto& b) { return a.label == b.label; });
    m_entries = std::move(entries);
    if (sameLabels)
        return;
    ++m_revision;
    if (!m_registered)
        return;
    auto signal = QDBusMessage::createSignal(path, interface, QStringLiteral("LayoutUpdated"));
    signal << m_revision << 0;
    m_bus.send(signal);
}

QString DBusMenu::introspect(const QString& at) const
{
    return at == path ? introspection : QString();
}

QVariantMap DBusMenu::itemProperties(int id, const QStringList& names) const
{
    QVariantMap properties;
    if (id == 0) {
        properties.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    } else if (m_entries[std::size_t(id - 1)].isSeparator()) {
        properties.insert(QStringLiteral("type"), QStringLiteral("separator"));
    } else {
        properties.insert(QStringLiteral("type"), QStringLiteral("standard"));
        properties.insert(QStringLiteral("label"), menuLabel(m_entries[std::size_t(id - 1)].label));
        properties.insert(QStringLiteral("enabled"), true);
        properties.insert(QStringLiteral("visible"), true);
    }
    return filtered(std::move(properties), names);
}

void DBusMenu::click(int id)
{
    // After the reply has gone out; the entry's action may change the menu.
    QMetaObject::invokeMethod(
        this,
        [this, id] {
            if (isEntry(id) && m_entries[std::size_t(id - 1)].action)
                m_entries[std::size_t(id - 1)].action();
        },
        Qt::QueuedConnection);
}

bool DBusMenu::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    if (message.path() != path)
        return false;
    const QString& member = message.member();
    const QString signature = message.signature();
    const auto arguments = message.arguments();
    const auto invalid = [&](const QString& why) {
        connection.send(message.createErrorReply(QDBusError::InvalidArgs, why));
        return true;
    };

    if (message.interface() == dbusPropertiesInterface) {
        answerPropertiesCall(message, connection, interface,
                             {
                                 {QStringLiteral("Version"), uint(3)},
                                 {QStringLiteral("TextDirection"), QStringLiteral("ltr")},
                                 {QStringLiteral("Status"), QStringLiteral("normal")},
                                 {QStringLiteral("IconThemePath"), QStringList()},
                             });
        return true;
    }
    if (!message.interface().isEmpty() && message.interface() != interface)
        return false;

    if (member == QLatin1String("GetLayout") && signature == QLatin1String("iias")) {
        const int parent = arguments[0].toInt();
        const int depth = arguments[1].toInt();
        const QStringList names = arguments[2].toStringList();
        if (parent != 0 && !isEntry(parent))
            return invalid(QStringLiteral("No such menu item"));
        sni::MenuLayout layout{parent, itemProperties(parent, names), {}};
        if (parent == 0 && depth != 0)
            for (int id = 1; id <= int(m_entries.size()); ++id)
                layout.children.append(QVariant::fromValue(sni::MenuLayout{id, itemProperties(id, names), {}}));
        connection.send(message.createReply({m_revision, QVariant::fromValue(layout)}));
        return true;
    }
    if (member == QLatin1String("GetGroupProperties") && signature == QLatin1String("aias")) {
        QList<int> ids = intList(arguments[0]);
        if (ids.isEmpty())
            for (int id = 0; id <= int(m_entries.size()); ++id)
                ids.append(id);
        sni::MenuItemPropertiesList items;
        for (const int id : ids)
            if (id == 0 || isEntry(id))
                items.append({id, itemProperties(id, arguments[1].toStringList())});
        connection.send(message.createReply(QVariant::fromValue(items)));
        return true;
    }
    if (member == QLatin1String("GetProperty") && signature == QLatin1String("is")) {
        const int id = arguments[0].toInt();
        if (id != 0 && !isEntry(id))
            return invalid(QStringLiteral("No such menu item"));
        const auto properties = itemProperties(id, {});
        const auto found = properties.find(arguments[1].toString());
        if (found == properties.end())
            return invalid(QStringLiteral("No such property"));
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(found.value()))));
        return true;
    }
    if (member == QLatin1String("Event") && signature == QLatin1String("isvu")) {
        const int id = arguments[0].toInt();
        if (id != 0 && !isEntry(id))
            return invalid(QStringLiteral("No such menu item"));
        connection.send(message.createReply());
        if (arguments[1].toString() == QLatin1String("clicked"))
            click(id);
        return true;
    }
    if (member == QLatin1String("EventGroup") && signature == QLatin1String("a(isvu)")) {
        QList<int> errors;
        QList<int> clicked;
        const auto events = qvariant_cast<QDBusArgument>(arguments[0]);
        events.beginArray();
        while (!events.atEnd()) {
            int id = 0;
            QString eventId;
            QDBusVariant data;
            uint timestamp = 0;
            events.beginStructure();
            events >> id >> eventId >> data >> timestamp;
            events.endStructure();
            if (id != 0 && !isEntry(id))
                errors.append(id);
            else if (eventId == QLatin1String("clicked"))
                clicked.append(id);
        }
        events.endArray();
        connection.send(message.createReply(QVariant::fromValue(errors)));
        for (const int id : clicked)
            click(id);
        return true;
    }
    if (member == QLatin1String("AboutToShow") && signature == QLatin1String("i")) {
        connection.send(message.createReply(false));
        return true;
    }
    if (member == QLatin1String("AboutToShowGroup") && signature == QLatin1String("ai")) {
        QList<int> errors;
        for (const int id : intList(arguments[0]))
            if (id != 0 && !isEntry(id))
                errors.append(id);
        connection.send(message.createReply({QVariant::fromValue(QList<int>()), QVariant::fromValue(errors)}));
        return true;
    }
    connection.send(message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method")));
    return true;
}

} // namespace tarnwick::platform

#include "platform/statusitem/DBusMenu.h"

#include "platform/clock/Clock.h"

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

// The ids of an `ai` argument, read one by one so that a huge list costs no copy.
template <class Visit>
void forEachId(const QVariant& value, const Visit& visit)
{
    if (value.metaType() != QMetaType::fromType<QDBusArgument>()) {
        for (const int id : qdbus_cast<QList<int>>(value))
            visit(id);
        return;
    }
    const auto ids = qvariant_cast<QDBusArgument>(value);
    ids.beginArray();
    while (!ids.atEnd()) {
        int id = 0;
        ids >> id;
        visit(id);
    }
    ids.endArray();
}

// At most this many unknown ids are named back in an answer.
constexpr qsizetype maxIdErrors = 64;

void noteError(QList<int>& errors, int id)
{
    if (errors.size() < maxIdErrors && !errors.contains(id))
        errors.append(id);
}

const QStringList knownProperties{QStringLiteral("type"), QStringLiteral("label"), QStringLiteral("enabled"),
                                  QStringLiteral("visible"), QStringLiteral("children-display")};

} // namespace

struct DBusMenu::Wanted
{
    std::vector<QString> names; // empty: all

    // Reads the names a host sent, keeping only those an entry can have.
    static Wanted from(const QVariant& value)
    {
        Wanted wanted;
        bool any = false;
        if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
            const auto names = qvariant_cast<QDBusArgument>(value);
            names.beginArray();
            while (!names.atEnd()) {
                QString name;
                names >> name;
                any = true;
                if (knownProperties.contains(name) &&
                    std::find(wanted.names.begin(), wanted.names.end(), name) == wanted.names.end())
                    wanted.names.push_back(name);
            }
            names.endArray();
        } else {
            for (const QString& name : value.toStringList()) {
                any = true;
                if (knownProperties.contains(name) &&
                    std::find(wanted.names.begin(), wanted.names.end(), name) == wanted.names.end())
                    wanted.names.push_back(name);
            }
        }
        // Names that were given but none known: nothing is asked for.
        if (any && wanted.names.empty())
            wanted.names.push_back(QString());
        return wanted;
    }

    bool has(const QString& name) const
    {
        return names.empty() || std::find(names.begin(), names.end(), name) != names.end();
    }
};

DBusMenu::DBusMenu(QDBusConnection bus, const Clock& clock) : m_bus(std::move(bus)), m_clock(clock)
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
    std::vector<Entry> next;
    next.reserve(entries.size());
    int separators = 0;
    for (auto& entry : entries) {
        const std::string key = entry.isSeparator() ? "\n" + std::to_string(separators++) : entry.label;
        auto [found, added] = m_ids.try_emplace(key, m_nextId);
        if (added)
            ++m_nextId;
        const Entry* old = find(found->second);
        next.push_back({found->second, std::move(entry), old ? old->clickedAt : std::nullopt});
    }
    const bool sameLayout = std::equal(next.begin(), next.end(), m_entries.begin(), m_entries.end(),
                                       [](const Entry& a, const Entry& b) { return a.id == b.id; });
    m_entries = std::move(next);
    if (sameLayout)
        return;
    ++m_revision;
    if (!m_registered)
        return;
    auto signal = QDBusMessage::createSignal(path, interface, QStringLiteral("LayoutUpdated"));
    signal << m_revision << 0;
    m_bus.send(signal);
}

std::vector<int> DBusMenu::ids() const
{
    std::vector<int> result;
    for (const Entry& entry : m_entries)
        result.push_back(entry.id);
    return result;
}

const DBusMenu::Entry* DBusMenu::find(int id) const
{
    const auto found =
        std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry& entry) { return entry.id == id; });
    return found == m_entries.end() ? nullptr : &*found;
}

QString DBusMenu::introspect(const QString& at) const
{
    return at == path ? introspection : QString();
}

QVariantMap DBusMenu::itemProperties(int id, const Wanted& wanted) const
{
    QVariantMap properties;
    const auto put = [&](const QString& name, const QVariant& value) {
        if (wanted.has(name))
            properties.insert(name, value);
    };
    const Entry* entry = find(id);
    if (entry == nullptr) {
        put(QStringLiteral("children-display"), QStringLiteral("submenu"));
    } else if (entry->entry.isSeparator()) {
        put(QStringLiteral("type"), QStringLiteral("separator"));
    } else {
        put(QStringLiteral("type"), QStringLiteral("standard"));
        put(QStringLiteral("label"), menuLabel(entry->entry.label));
        put(QStringLiteral("enabled"), true);
        put(QStringLiteral("visible"), true);
    }
    return properties;
}

void DBusMenu::click(int id)
{
    const auto found =
        std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry& entry) { return entry.id == id; });
    if (found == m_entries.end() || found->entry.isSeparator())
        return;
    // A host (or anyone) repeating a click within the window gets one run of it.
    const auto now = m_clock.steadyNow();
    if (found->clickedAt && now - *found->clickedAt < repeatWindow)
        return;
    found->clickedAt = now;
    // After the reply has gone out; the entry's action may change the menu.
    QMetaObject::invokeMethod(
        this,
        [this, id] {
            if (const Entry* entry = find(id); entry && entry->entry.action) {
                const auto action = entry->entry.action; // the menu may be replaced while it runs
                action();
            }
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
        const Wanted wanted = Wanted::from(arguments[2]);
        if (!exists(parent))
            return invalid(QStringLiteral("No such menu item"));
        sni::MenuLayout layout{parent, itemProperties(parent, wanted), {}};
        if (parent == 0 && depth != 0)
            for (const Entry& entry : m_entries)
                layout.children.append(
                    QVariant::fromValue(sni::MenuLayout{entry.id, itemProperties(entry.id, wanted), {}}));
        connection.send(message.createReply({m_revision, QVariant::fromValue(layout)}));
        return true;
    }
    if (member == QLatin1String("GetGroupProperties") && signature == QLatin1String("aias")) {
        // Each existing id once, in the order first asked; none asked: all of them.
        std::vector<int> ids;
        bool any = false;
        forEachId(arguments[0], [&](int id) {
            any = true;
            if (exists(id) && std::find(ids.begin(), ids.end(), id) == ids.end())
                ids.push_back(id);
        });
        if (!any) {
            ids.push_back(0);
            for (const Entry& entry : m_entries)
                ids.push_back(entry.id);
        }
        const Wanted wanted = Wanted::from(arguments[1]);
        sni::MenuItemPropertiesList items;
        for (const int id : ids)
            items.append({id, itemProperties(id, wanted)});
        connection.send(message.createReply(QVariant::fromValue(items)));
        return true;
    }
    if (member == QLatin1String("GetProperty") && signature == QLatin1String("is")) {
        const int id = arguments[0].toInt();
        if (!exists(id))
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
        if (!exists(id))
            return invalid(QStringLiteral("No such menu item"));
        connection.send(message.createReply());
        if (arguments[1].toString() == QLatin1String("clicked"))
            click(id);
        return true;
    }
    if (member == QLatin1String("EventGroup") && signature == QLatin1String("a(isvu)")) {
        QList<int> errors;
        std::optional<int> clicked;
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
            if (!exists(id))
                noteError(errors, id);
            else if (!clicked && eventId == QLatin1String("clicked"))
                clicked = id; // one user gesture: the first click stands for the group
        }
        events.endArray();
        connection.send(message.createReply(QVariant::fromValue(errors)));
        if (clicked)
            click(*clicked);
        return true;
    }
    if (member == QLatin1String("AboutToShow") && signature == QLatin1String("i")) {
        if (!exists(arguments[0].toInt()))
            return invalid(QStringLiteral("No such menu item"));
        connection.send(message.createReply(false));
        return true;
    }
    if (member == QLatin1String("AboutToShowGroup") && signature == QLatin1String("ai")) {
        QList<int> errors;
        forEachId(arguments[0], [&](int id) {
            if (!exists(id))
                noteError(errors, id);
        });
        connection.send(message.createReply({QVariant::fromValue(QList<int>()), QVariant::fromValue(errors)}));
        return true;
    }
    connection.send(message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method")));
    return true;
}

} // namespace tarnwick::platform

#include "platform/statusitem/StatusNotifierItem.h"

#include "platform/clock/Clock.h"
#include "platform/dispatch/QtMainExecutor.h"
#include "platform/statusitem/DBusMenu.h"
#include "platform/statusitem/DBusProperties.h"
#include "platform/statusitem/ScreenPoint.h"
#include "platform/statusitem/StatusImageQt.h"
#include "platform/statusitem/StatusNotifierRegistration.h"
#include "platform/statusitem/StatusNotifierTypes.h"
#include "platform/statusitem/TrayIconFiles.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QVariantMap>
#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <unistd.h>
#include <utility>

namespace tarnwick::platform {

namespace {

const QString itemPath = QStringLiteral("/StatusNotifierItem");
const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString fallbackIconName = QStringLiteral("com.quillmoor.tarnwick");
const QStringList hostNamePrefixes{QStringLiteral("org.kde.StatusNotifierHost-"),
                                   QStringLiteral("org.freedesktop.StatusNotifierHost-")};
const QStringList kdedNames{QStringLiteral("org.kde.kded5"), QStringLiteral("org.kde.kded6")};
constexpr int callTimeoutMs = 10000;

std::atomic<int> instances{0};

const char* const introspection = R"xml(  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <property name="XAyatanaLabel" type="s" access="read"/>
    <property name="XAyatanaLabelGuide" type="s" access="read"/>
    <property name="IconAccessibleDesc" type="s" access="read"/>
    <property name="AttentionAccessibleDesc" type="s" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <method name="ProvideXdgActivationToken"><arg name="token" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
    <signal name="XAyatanaNewLabel"><arg name="label" type="s"/><arg name="guide" type="s"/></signal>
  </interface>
)xml";

} // namespace

// The watcher's signals, and the connection's own when the bus drops it: QtDBus 6.4 delivers
// them only to named slots.
class StatusNotifierWatcherSignals final : public QObject
{
    Q_OBJECT
public:
    std::function<void()> onHostRegistered;
    std::function<void()> onHostUnregistered;
    std::function<void(const QString&)> onItemUnregistered;
    std::function<void()> onBusDisconnected;
    std::function<void(const QString&, const QString&)> onNameOwnerChanged;

public slots:
    void busDisconnected()
    {
        if (onBusDisconnected)
            onBusDisconnected();
    }
    void itemUnregistered(const QString& item)
    {
        if (onItemUnregistered)
            onItemUnregistered(item);
    }
    void hostRegistered()
    {
        if (onHostRegistered)
            onHostRegistered();
    }
    void hostUnregistered()
    {
        if (onHostUnregistered)
            onHostUnregistered();
    }
    void nameOwnerChanged(const QString& name, const QString&, const QString& newOwner)
    {
        if (onNameOwnerChanged)
            onNameOwnerChanged(name, newOwner);
    }
};

class StatusNotifierItem::Object final : public QDBusVirtualObject
{
public:
    Object()
        : bus(QDBusConnection::sessionBus()),
          serviceName(QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(::getpid()).arg(++instances))
    {
        sni::registerTypes();
        if (const auto root = TrayIconFiles::defaultRoot())
            iconFiles = std::make_unique<TrayIconFiles>(*root);
        if (!bus.isConnected()) {
            QMetaObject::invokeMethod(this, [this] { setForm(StatusItemForm::none); }, Qt::QueuedConnection);
            return;
        }
        bus.registerVirtualObject(itemPath, this);
        menu = std::make_unique<DBusMenu>(bus, clock);
        watcher.setConnection(bus);
        watcher.setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
        watcher.addWatchedService(watcherService);
        connect(&watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
                [this](const QString&, const QString&, const QString& newOwner) {
                    if (newOwner.isEmpty())
                        registration.watcherVanished();
                    else
                        registration.watcherAppeared();
                });
        watcherSignals.onNameOwnerChanged = [this](const QString& name, const QString& newOwner) {
            if (!isHostName(name))
                return;
            if (newOwner.isEmpty())
                registration.hostUnregistered();
            else
                registration.hostRegistered();
        };
        // A host that starts after the item finds it only through a registration made after it.
        watcherSignals.onHostRegistered = [this] { registration.hostRegistered(); };
        watcherSignals.onHostUnregistered = [this] { registration.hostUnregistered(); };
        watcherSignals.onItemUnregistered = [this](const QString& item) {
            registration.itemUnregistered(namesUs(item));
        };
        bus.connect(watcherService, watcherPath, watcherService, QStringLiteral("StatusNotifierHostRegistered"),
                    &watcherSignals, SLOT(hostRegistered()));
        bus.connect(watcherService, watcherPath, watcherService, QStringLiteral("StatusNotifierHostUnregistered"),
                    &watcherSignals, SLOT(hostUnregistered()));
        bus.connect(watcherService, watcherPath, watcherService, QStringLiteral("StatusNotifierItemUnregistered"),
                    &watcherSignals, SLOT(itemUnregistered(QString)));
        // The connection itself tells when the bus drops it or ends (libdbus's local signal).
        watcherSignals.onBusDisconnected = [this] { registration.busLost(); };
        bus.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"), QStringLiteral("org.freedesktop.DBus.Local"),
                    QStringLiteral("Disconnected"), &watcherSignals, SLOT(busDisconnected()));
        requestName();
    }

    ~Object() override
    {
        if (bus.isConnected())
            bus.unregisterObject(itemPath);
    }

    QString introspect(const QString& path) const override { return path == itemPath ? introspection : QString(); }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.path() != itemPath)
            return false;
        if (message.interface() == dbusPropertiesInterface) {
            answerPropertiesCall(message, connection, itemInterface, properties());
            return true;
        }
        if (!message.interface().isEmpty() && message.interface() != itemInterface)
            return false;
        const QString& member = message.member();
        const auto arguments = message.arguments();
        if (member == QLatin1String("Activate") || member == QLatin1String("ContextMenu") ||
            member == QLatin1String("SecondaryActivate")) {
            if (message.signature() != QLatin1String("ii")) {
                connection.send(message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("Expected (ii)")));
                return true;
            }
            connection.send(message.createReply());
            const QPoint at = screenPointFromTray(arguments[0].toInt(), arguments[1].toInt());
            const auto button =
                member == QLatin1String("Activate") ? StatusClick::Button::left : StatusClick::Button::right;
            // Handled on the event loop's thread, after the reply has gone out.
            QMetaObject::invokeMethod(
                this,
                [this, click = StatusClick{button, at.x(), at.y()}] {
                    if (onClick)
                        onClick(click);
                },
                Qt::QueuedConnection);
            return true;
        }
        if (member == QLatin1String("Scroll") || member == QLatin1String("ProvideXdgActivationToken")) {
            connection.send(message.createReply());
            return true;
        }
        // Hosts try vendor methods first and fall back to the standard ones on this error only.
        connection.send(message.createErrorReply(QDBusError::UnknownMethod,
                                                 QStringLiteral("No method %1 on the item").arg(member)));
        return true;
    }

    // The image and its description change together on a new reading: hosts hear of both once.
    void announceIcon()
    {
        if (std::exchange(iconAnnouncing, true))
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                iconAnnouncing = false;
                emitSignal(QStringLiteral("NewIcon"));
            },
            Qt::QueuedConnection);
    }

    void emitSignal(const QString& member, const QVariantList& arguments = {})
    {
        if (!bus.isConnected())
            return;
        auto signal = QDBusMessage::createSignal(itemPath, itemInterface, member);
        signal.setArguments(arguments);
        bus.send(signal);
    }

    // The first outcome is always told, so that a listener knows when the item has settled.
    void setForm(StatusItemForm newForm)
    {
        if (settled && form == newForm)
            return;
        settled = true;
        form = newForm;
        if (onForm)
            onForm(form);
    }

    QString status() const { return visible ? QStringLiteral("Active") : QStringLiteral("Passive"); }

    QDBusConnection bus;
    QString serviceName;
    QDBusServiceWatcher watcher;
    bool hostNamesTell = false; // the watcher is kded's: the hosts' names tell whether one shows
    StatusNotifierWatcherSignals watcherSignals;
    bool iconAnnouncing = false;
    QtMainExecutor timers;
    StatusNotifierRegistration registration{
        timers, {
                    .sendRegistration = [this] { registerWithWatcher(); },
                    .readRegisteredItems = [this] { readRegisteredItems(); },
                    .askWhetherAHostShows = [this] { askWhetherAHostShows(); },
                    .announce = [this] { announceEverything(); },
                    .announceLabel = [this] { announceLabel(); },
                    .showingChanged =
                        [this](bool showing) {
                            setForm(showing ? StatusItemForm::statusNotifierItem : StatusItemForm::none);
                        },
                    .watcherReturned =
                        [this] {
                            if (onTrayStarting)
                                onTrayStarting();
                        },
                    .mayShowChanged =
                        [this](bool) {
                            if (onMayShowChanged)
                                onMayShowChanged();
                        },
                }};
    bool settled = false;
    bool hasImage = false;
    std::vector<StatusImage> squares;
    sni::PixmapList pixmaps;
    std::unique_ptr<TrayIconFiles> iconFiles;
    QString iconName;
    SystemClock clock;
    std::unique_ptr<DBusMenu> menu;
    QString toolTipTitle = QStringLiteral("Tarnwick");
    QString toolTip;
    QString title;
    QString accessibleName = QStringLiteral("Tarnwick");
    bool visible = true;
    StatusItemForm form = StatusItemForm::none;
    ClickHandler onClick;
    FormHandler onForm;
    std::function<void()> onTrayStarting;
    std::function<void()> onMayShowChanged;

private:
    QVariantMap properties() const
    {
        const auto noPixmaps = QVariant::fromValue(sni::PixmapList());
        const bool named = !iconName.isEmpty() && iconFiles;
        return {
            {QStringLiteral("Category"), QStringLiteral("ApplicationStatus")},
            {QStringLiteral("Id"), QStringLiteral("com.quillmoor.tarnwick")},
            // Fixed, so that trays listing items by title show one steady name.
            {QStringLiteral("Title"), QStringLiteral("Tarnwick")},
            {QStringLiteral("Status"), status()},
            {QStringLiteral("WindowId"), 0},
            {QStringLiteral("IconThemePath"), named ? QString::fromStdString(iconFiles->root().string()) : QString()},
            {QStringLiteral("IconName"), named ? iconName : pixmaps.isEmpty() ? fallbackIconName : QString()},
            {QStringLiteral("IconPixmap"), QVariant::fromValue(pixmaps)},
            {QStringLiteral("OverlayIconName"), QString()},
            {QStringLiteral("OverlayIconPixmap"), noPixmaps},
            {QStringLiteral("AttentionIconName"), QString()},
            {QStringLiteral("AttentionIconPixmap"), noPixmaps},
            {QStringLiteral("AttentionMovieName"), QString()},
            {QStringLiteral("ToolTip"), QVariant::fromValue(sni::ToolTip{QString(), {}, toolTipTitle, toolTip})},
            {QStringLiteral("ItemIsMenu"), false},
            {QStringLiteral("Menu"), QVariant::fromValue(QDBusObjectPath(DBusMenu::path))},
            {QStringLiteral("XAyatanaLabel"), title},
            {QStringLiteral("XAyatanaLabelGuide"), title},
            {QStringLiteral("IconAccessibleDesc"), accessibleName},
            {QStringLiteral("AttentionAccessibleDesc"), QString()},
        };
    }

    void requestName()
    {
        auto call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                   QStringLiteral("/org/freedesktop/DBus"),
                                                   QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
        call << serviceName << uint(4); // do not queue
        auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(call, callTimeoutMs), this);
        connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            const QDBusMessage reply = finished->reply();
            // 1: we are the primary owner. Otherwise the watcher is given our unique name.
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().value(0).toUInt() != 1)
                serviceName = bus.baseService();
            registration.nameSettled();
        });
    }

    void registerWithWatcher()
    {
        auto call = QDBusMessage::createMethodCall(watcherService, watcherPath, watcherService,
                                                   QStringLiteral("RegisterStatusNotifierItem"));
        call << serviceName;
        auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(call, callTimeoutMs), this);
        connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            using Answer = StatusNotifierRegistration::Answer;
            if (!finished->isError())
                registration.registrationAnswered(Answer::registered);
            else
                registration.registrationAnswered(finished->error().type() == QDBusError::ServiceUnknown
                                                      ? Answer::noWatcher
                                                      : Answer::failed);
        });
    }

    // Watchers list an item as its bus name, alone or followed by its path.
    bool namesUs(const QString& entry) const
    {
        for (const QString& name : {serviceName, bus.baseService()})
            if (!name.isEmpty() && (entry == name || entry.startsWith(name + QLatin1Char('/'))))
                return true;
        return false;
    }

    // Reads a property of the watcher; `read` gets it, or an invalid value when none came.
    void readWatcherProperty(const QString& property, std::function<void(const QVariant&)> read)
    {
        auto call =
            QDBusMessage::createMethodCall(watcherService, watcherPath, dbusPropertiesInterface, QStringLiteral("Get"));
        call << watcherService << property;
        auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(call, callTimeoutMs), this);
        connect(pending, &QDBusPendingCallWatcher::finished, this,
                [read = std::move(read)](QDBusPendingCallWatcher* finished) {
                    finished->deleteLater();
                    const QDBusMessage reply = finished->reply();
                    read(reply.type() == QDBusMessage::ReplyMessage
                             ? qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant()
                             : QVariant());
                });
    }

    void readRegisteredItems()
    {
        readWatcherProperty(QStringLiteral("RegisteredStatusNotifierItems"), [this](const QVariant& value) {
            if (value.metaType() != QMetaType::fromType<QStringList>()) {
                registration.registeredItemsRead(std::nullopt); // a watcher that cannot say
                return;
            }
            const QStringList items = value.toStringList();
            registration.registeredItemsRead(
                std::any_of(items.begin(), items.end(), [this](const QString& item) { return namesUs(item); }));
        });
    }

    // A host that (re)started keeps what it read before, or nothing: after a registration it is
    // told that every part of the item is new.
    void announceEverything()
    {
        emitSignal(QStringLiteral("NewIcon"));
        emitSignal(QStringLiteral("NewToolTip"));
        emitSignal(QStringLiteral("NewStatus"), {status()});
        announceLabel();
    }

    void announceLabel()
    {
        emitSignal(QStringLiteral("NewTitle"));
        emitSignal(QStringLiteral("XAyatanaNewLabel"), {title, title});
    }

    // Calls a method of the bus itself; `read` gets the reply's first value, or an invalid one.
    void askBus(const QString& member, const QVariantList& arguments, std::function<void(const QVariant&)> read)
    {
        auto call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                   QStringLiteral("/org/freedesktop/DBus"),
                                                   QStringLiteral("org.freedesktop.DBus"), member);
        call.setArguments(arguments);
        auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(call, callTimeoutMs), this);
        connect(pending, &QDBusPendingCallWatcher::finished, this,
                [read = std::move(read)](QDBusPendingCallWatcher* finished) {
                    finished->deleteLater();
                    const QDBusMessage reply = finished->reply();
                    read(reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0) : QVariant());
                });
    }

    // Where the hosts' names tell whether one shows items, their comings and goings stand for the
    // signals the watcher does not send.
    void followHostNames(bool follow)
    {
        if (follow == hostNamesTell)
            return;
        hostNamesTell = follow;
        const QString daemon = QStringLiteral("org.freedesktop.DBus");
        const QString daemonPath = QStringLiteral("/org/freedesktop/DBus");
        const QString member = QStringLiteral("NameOwnerChanged");
        const char* slot = SLOT(nameOwnerChanged(QString, QString, QString));
        if (follow)
            bus.connect(daemon, daemonPath, daemon, member, &watcherSignals, slot);
        else
            bus.disconnect(daemon, daemonPath, daemon, member, &watcherSignals, slot);
    }

    static bool isHostName(const QString& name)
    {
        return std::any_of(hostNamePrefixes.begin(), hostNamePrefixes.end(),
                           [&](const QString& prefix) { return name.startsWith(prefix); });
    }

    // A watcher without a host shows nothing. One that cannot say is taken to have one, and so is
    // one that says so, unless it is kded's: Plasma's watcher lives there, outlives the panel that
    // hosts items and says a host is there all along. Then a host shows while one owns its name.
    void askWhetherAHostShows()
    {
        readWatcherProperty(QStringLiteral("IsStatusNotifierHostRegistered"), [this](const QVariant& value) {
            if (value.metaType() == QMetaType::fromType<bool>() && !value.toBool()) {
                followHostNames(false);
                registration.hostShowsAnswered(false);
                return;
            }
            askBus(QStringLiteral("ListNames"), {}, [this](const QVariant& listed) {
                const QStringList names = listed.toStringList();
                const auto kded = std::find_if(kdedNames.begin(), kdedNames.end(),
                                               [&](const QString& name) { return names.contains(name); });
                if (kded == kdedNames.end()) {
                    followHostNames(false);
                    registration.hostShowsAnswered(true);
                    return;
                }
                const bool hostNamed = std::any_of(names.begin(), names.end(), isHostName);
                askBus(QStringLiteral("GetNameOwner"), {watcherService}, [this, kded = *kded, hostNamed](const QVariant& owner) {
                    askBus(QStringLiteral("GetNameOwner"), {kded}, [this, owner, hostNamed](const QVariant& kdedOwner) {
                        followHostNames(owner.isValid() && owner == kdedOwner);
                        registration.hostShowsAnswered(!hostNamesTell || hostNamed);
                    });
                });
            });
        });
    }
};

StatusNotifierItem::StatusNotifierItem() : m_object(std::make_unique<Object>()) {}

StatusNotifierItem::~StatusNotifierItem() = default;

void StatusNotifierItem::setImage(const std::vector<StatusImage>& squares)
{
    // The item is redrawn on every reading; hosts fetch the pixmaps again only when they change.
    if (m_object->hasImage && squares == m_object->squares)
        return;
    m_object->hasImage = true;
    m_object->squares = squares;
    sni::PixmapList pixmaps;
    for (const StatusImage& square : squares)
        if (!square.isNull())
            pixmaps.append(sni::toPixmap(toQImage(square)));
    m_object->pixmaps = std::move(pixmaps);
    if (m_object->iconFiles)
        m_object->iconName = QString::fromStdString(m_object->iconFiles->write(squares).value_or(std::string()));
    m_object->announceIcon();
}

void StatusNotifierItem::setToolTip(const std::string& title, const std::string& text)
{
    const QString newTitle = QString::fromStdString(title);
    const QString newText = QString::fromStdString(text);
    if (newTitle == m_object->toolTipTitle && newText == m_object->toolTip)
        return;
    m_object->toolTipTitle = newTitle;
    m_object->toolTip = newText;
    m_object->emitSignal(QStringLiteral("NewToolTip"));
}

void StatusNotifierItem::setTitle(const std::string& title)
{
    // Hosts leave their own gap between the icon and the label.
    const QString value = QString::fromStdString(title).trimmed();
    if (value == m_object->title)
        return;
    m_object->title = value;
    m_object->emitSignal(QStringLiteral("XAyatanaNewLabel"), {value, value});
}

// Indicator hosts read the icon's description, which they fetch again with the icon.
void StatusNotifierItem::setAccessibleName(const std::string& name)
{
    const QString value = QString::fromStdString(name);
    if (value == m_object->accessibleName)
        return;
    m_object->accessibleName = value;
    m_object->announceIcon();
}

void StatusNotifierItem::setMenu(std::vector<StatusMenuEntry> entries)
{
    if (m_object->menu)
        m_object->menu->setEntries(std::move(entries));
}

void StatusNotifierItem::setVisible(bool visible)
{
    if (visible == m_object->visible)
        return;
    m_object->visible = visible;
    m_object->emitSignal(QStringLiteral("NewStatus"), {m_object->status()});
}

StatusItemForm StatusNotifierItem::form() const
{
    return m_object->form;
}

void StatusNotifierItem::setClickHandler(ClickHandler handler)
{
    m_object->onClick = std::move(handler);
}

void StatusNotifierItem::setFormHandler(FormHandler handler)
{
    m_object->onForm = std::move(handler);
}

void StatusNotifierItem::setTrayStartingHandler(std::function<void()> handler)
{
    m_object->onTrayStarting = std::move(handler);
}

bool StatusNotifierItem::watcherMayShow() const
{
    return m_object->bus.isConnected() && m_object->registration.mayShow();
}

void StatusNotifierItem::setWatcherMayShowHandler(std::function<void()> handler)
{
    m_object->onMayShowChanged = std::move(handler);
}

std::string StatusNotifierItem::serviceName() const
{
    return m_object->serviceName.toStdString();
}

} // namespace tarnwick::platform

#include "StatusNotifierItem.moc"

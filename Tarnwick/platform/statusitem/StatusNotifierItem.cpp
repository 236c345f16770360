#include "platform/statusitem/StatusNotifierItem.h"

#include "platform/statusitem/ScreenPoint.h"
#include "platform/statusitem/StatusNotifierTypes.h"
#include "platform/statusitem/StatusImageQt.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QVariantMap>
#include <atomic>
#include <unistd.h>

namespace tarnwick::platform {

namespace {

const QString itemPath = QStringLiteral("/StatusNotifierItem");
const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString fallbackIconName = QStringLiteral("com.quillmoor.tarnwick");
constexpr int callTimeoutMs = 10000;

std::atomic<int> instances{0};

const char* const introspection = R"xml(  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <property name="XAyatanaLabel" type="s" access="read"/>
    <property name="XAyatanaLabelGuide" type="s" access="read"/>
    <property name="IconAccessibleDesc" type="s" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
    <signal name="XAyatanaNewLabel"><arg name="label" type="s"/><arg name="guide" type="s"/></signal>
  </interface>
)xml";

} // namespace

class StatusNotifierItem::Object final : public QDBusVirtualObject
{
public:
    Object()
        : bus(QDBusConnection::sessionBus()),
          serviceName(QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(::getpid()).arg(++instances))
    {
        sni::registerTypes();
        if (!bus.isConnected()) {
            QMetaObject::invokeMethod(this, [this] { setForm(StatusItemForm::none); }, Qt::QueuedConnection);
            return;
        }
        bus.registerVirtualObject(itemPath, this);
        watcher.setConnection(bus);
        watcher.setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
        watcher.addWatchedService(watcherService);
        connect(&watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
                [this](const QString&, const QString&, const QString& newOwner) {
                    if (newOwner.isEmpty())
                        setForm(StatusItemForm::none);
                    else
                        registerWithWatcher();
                });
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
        if (message.interface() == propertiesInterface)
            return handleProperties(message, connection);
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
        return false;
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

    QDBusConnection bus;
    QString serviceName;
    QDBusServiceWatcher watcher;
    bool nameSettled = false;
    bool settled = false;
    bool hasImage = false;
    std::vector<StatusImage> squares;
    sni::PixmapList pixmaps;
    QString toolTip;
    QString title;
    QString accessibleName = QStringLiteral("Tarnwick");
    bool visible = true;
    StatusItemForm form = StatusItemForm::none;
    ClickHandler onClick;
    FormHandler onForm;

private:
    QString status() const { return visible ? QStringLiteral("Active") : QStringLiteral("Passive"); }

    QVariantMap properties() const
    {
        return {
            {QStringLiteral("Category"), QStringLiteral("ApplicationStatus")},
            {QStringLiteral("Id"), QStringLiteral("com.quillmoor.tarnwick")},
            // Fixed, so that trays listing items by title show one steady name.
            {QStringLiteral("Title"), QStringLiteral("Tarnwick")},
            {QStringLiteral("Status"), status()},
            {QStringLiteral("WindowId"), 0},
            {QStringLiteral("IconName"), pixmaps.isEmpty() ? fallbackIconName : QString()},
            {QStringLiteral("IconPixmap"), QVariant::fromValue(pixmaps)},
            {QStringLiteral("OverlayIconName"), QString()},
            {QStringLiteral("AttentionIconName"), QString()},
            {QStringLiteral("ToolTip"),
             QVariant::fromValue(sni::ToolTip{QString(), {}, QStringLiteral("Tarnwick"), toolTip})},
            {QStringLiteral("ItemIsMenu"), false},
            {QStringLiteral("Menu"), QVariant::fromValue(QDBusObjectPath(QStringLiteral("/NO_DBUSMENU")))},
            {QStringLiteral("XAyatanaLabel"), title},
            {QStringLiteral("XAyatanaLabelGuide"), title},
            {QStringLiteral("IconAccessibleDesc"), accessibleName},
        };
    }

    bool handleProperties(const QDBusMessage& message, const QDBusConnection& connection)
    {
        const auto arguments = message.arguments();
        const QString interface = arguments.value(0).toString();
        if (message.member() == QLatin1String("GetAll") && message.signature() == QLatin1String("s")) {
            connection.send(message.createReply(interface == itemInterface ? properties() : QVariantMap()));
            return true;
        }
        if (message.member() == QLatin1String("Get") && message.signature() == QLatin1String("ss")) {
            const auto all = properties();
            const auto found = all.find(arguments.value(1).toString());
            if (interface != itemInterface || found == all.end())
                connection.send(message.createErrorReply(QDBusError::UnknownProperty, QStringLiteral("No such property")));
            else
                connection.send(message.createReply(QVariant::fromValue(QDBusVariant(found.value()))));
            return true;
        }
        if (message.member() == QLatin1String("Set")) {
            connection.send(message.createErrorReply(QDBusError::PropertyReadOnly, QStringLiteral("Read-only")));
            return true;
        }
        return false;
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
            nameSettled = true;
            registerWithWatcher();
        });
    }

    void registerWithWatcher()
    {
        if (!nameSettled)
            return;
        auto call = QDBusMessage::createMethodCall(watcherService, watcherPath, watcherService,
                                                   QStringLiteral("RegisterStatusNotifierItem"));
        call << serviceName;
        auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(call, callTimeoutMs), this);
        connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            setForm(finished->isError() ? StatusItemForm::none : StatusItemForm::statusNotifierItem);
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
    m_object->emitSignal(QStringLiteral("NewIcon"));
}

void StatusNotifierItem::setToolTip(const std::string& text)
{
    const QString value = QString::fromStdString(text);
    if (value == m_object->toolTip)
        return;
    m_object->toolTip = value;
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
    m_object->emitSignal(QStringLiteral("NewIcon"));
}

void StatusNotifierItem::setVisible(bool visible)
{
    if (visible == m_object->visible)
        return;
    m_object->visible = visible;
    m_object->emitSignal(QStringLiteral("NewStatus"),
                         {visible ? QStringLiteral("Active") : QStringLiteral("Passive")});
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

std::string StatusNotifierItem::serviceName() const
{
    return m_object->serviceName.toStdString();
}

} // namespace tarnwick::platform

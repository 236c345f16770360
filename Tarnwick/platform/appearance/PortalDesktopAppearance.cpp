#include "platform/appearance/PortalDesktopAppearance.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QObject>
#include <QStringList>

namespace tarnwick::platform {

namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString interface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString gnomeNamespace = QStringLiteral("org.gnome.desktop.interface");
const QString kdeNamespace = QStringLiteral("org.kde.kdeglobals.KDE");
constexpr int callTimeoutMs = 10000;

// A D-Bus variant, however deeply the portal wrapped it.
QVariant unwrapped(QVariant value)
{
    for (int depth = 0; depth < 4 && value.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

std::optional<double> number(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toDouble();
    default:
        return std::nullopt;
    }
}

} // namespace

// QtDBus 6.4 delivers signals only to named slots; one taking the bare message connects before
// the D-Bus types are registered, and its arguments are checked here.
class PortalDesktopAppearance::Receiver final : public QObject
{
    Q_OBJECT
public:
    ChangeHandler onChange;
    bool started = false;
    DesktopColorScheme scheme = DesktopColorScheme::light;
    bool gnomeAnimationsOff = false;
    bool kdeAnimationsOff = false;

    bool reduceMotion() const { return gnomeAnimationsOff || kdeAnimationsOff; }

    // Takes one setting; true when it changed what we report.
    bool take(const QString& space, const QString& key, const QVariant& raw)
    {
        const QVariant value = unwrapped(raw);
        const auto scheme0 = scheme;
        const bool reduce0 = reduceMotion();
        if (space == appearanceNamespace && key == QLatin1String("color-scheme")) {
            scheme = number(value) == 1.0 ? DesktopColorScheme::dark : DesktopColorScheme::light;
        } else if (space == gnomeNamespace && key == QLatin1String("enable-animations")) {
            gnomeAnimationsOff = value.metaType() == QMetaType::fromType<bool>() && !value.toBool();
        } else if (space == kdeNamespace && key == QLatin1String("AnimationDurationFactor")) {
            // KDE keeps its settings as text; a factor of 0 turns animations off.
            bool ok = false;
            const double factor = value.metaType() == QMetaType::fromType<QString>() ? value.toString().toDouble(&ok)
                                                                                     : number(value).value_or(1.0);
            kdeAnimationsOff = (value.metaType() != QMetaType::fromType<QString>() || ok) && factor == 0.0;
        }
        return scheme != scheme0 || reduceMotion() != reduce0;
    }

    void readAll()
    {
        auto call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("ReadAll"));
        call << QStringList{appearanceNamespace, gnomeNamespace, kdeNamespace};
        auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, callTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            const QDBusMessage reply = finished->reply();
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
                return;
            // a{sa{sv}}: namespace → key → value.
            const auto outer = reply.arguments().front().value<QDBusArgument>();
            if (outer.currentType() != QDBusArgument::MapType)
                return;
            bool changed = false;
            outer.beginMap();
            while (!outer.atEnd()) {
                QString space;
                outer.beginMapEntry();
                outer >> space;
                if (outer.currentType() == QDBusArgument::MapType) {
                    outer.beginMap();
                    while (!outer.atEnd()) {
                        QString key;
                        QDBusVariant value;
                        outer.beginMapEntry();
                        outer >> key >> value;
                        outer.endMapEntry();
                        changed = take(space, key, value.variant()) || changed;
                    }
                    outer.endMap();
                }
                outer.endMapEntry();
            }
            outer.endMap();
            if (changed && onChange)
                onChange();
        });
    }

public slots:
    void onSettingChanged(const QDBusMessage& message)
    {
        const auto arguments = message.arguments();
        if (arguments.size() != 3 || message.signature() != QLatin1String("ssv"))
            return;
        if (take(arguments[0].toString(), arguments[1].toString(), arguments[2]) && onChange)
            onChange();
    }
};

PortalDesktopAppearance::PortalDesktopAppearance() : m_receiver(std::make_unique<Receiver>()) {}

PortalDesktopAppearance::~PortalDesktopAppearance()
{
    if (m_receiver->started)
        QDBusConnection::sessionBus().disconnect(service, path, interface, QStringLiteral("SettingChanged"),
                                                 m_receiver.get(), SLOT(onSettingChanged(QDBusMessage)));
}

DesktopColorScheme PortalDesktopAppearance::colorScheme() const
{
    return m_receiver->scheme;
}

bool PortalDesktopAppearance::reduceMotion() const
{
    return m_receiver->reduceMotion();
}

void PortalDesktopAppearance::start(ChangeHandler onChange)
{
    m_receiver->onChange = std::move(onChange);
    if (m_receiver->started)
        return;
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    m_receiver->started = true;
    bus.connect(service, path, interface, QStringLiteral("SettingChanged"), m_receiver.get(),
                SLOT(onSettingChanged(QDBusMessage)));
    m_receiver->readAll();
}

} // namespace tarnwick::platform

#include "PortalDesktopAppearance.moc"

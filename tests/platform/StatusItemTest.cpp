// Runs on a private session bus (dbus-run-session) with the offscreen platform: a stand-in
// StatusNotifierWatcher on a second connection of this process takes the item's registration,
// and a tray host's calls (property reads, clicks, the menu) reach the item over the bus.
#include "platform/statusitem/DBusMenu.h"
#include "platform/statusitem/DesktopStatusItem.h"
#include "platform/statusitem/StatusImageQt.h"
#include "platform/statusitem/StatusNotifierItem.h"
#include "platform/statusitem/StatusNotifierRegistration.h"
#include "platform/statusitem/StatusNotifierTypes.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QImage>
#include <QTimer>
#include <QVariantMap>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>
#ifndef Q_MOC_RUN // the meta-object compiler cannot parse these headers
#include "fakes/FakeClock.h"

#include <QDBusMetaType>
#include <algorithm>
#include <memory>
#endif
#include "fakes/SpinEventLoop.h"

#include <QFile>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <vector>

// One event of an EventGroup call, (isvu).
struct MenuEvent
{
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};
Q_DECLARE_METATYPE(MenuEvent)

QDBusArgument& operator<<(QDBusArgument& argument, const MenuEvent& event)
{
    argument.beginStructure();
    argument << event.id << event.eventId << event.data << event.timestamp;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, MenuEvent& event)
{
    argument.beginStructure();
    argument >> event.id >> event.eventId >> event.data >> event.timestamp;
    argument.endStructure();
    return argument;
}

namespace tarnwick::platform {
namespace {

using testing::settle;
using testing::spinUntil;



// Opaque red squares of every tray side.
std::vector<StatusImage> redSquares()
{
    std::vector<StatusImage> squares;
    for (const int side : trayIconSides) {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        image.setPixelColor(side / 2, side / 2, QColor(255, 0, 0));
        squares.push_back(toStatusImage(image));
    }
    return squares;
}

// The watcher of a tray host: records each registration with its sender, and says whether a host
// shows items.
class FakeWatcher final : public QDBusVirtualObject
{
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() == QLatin1String("Get") &&
            message.arguments().value(1).toString() == QLatin1String("IsStatusNotifierHostRegistered")) {
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(hostRegistered))));
            return true;
        }
        // Listed as "<bus name>/StatusNotifierItem", as some watchers do.
        if (message.member() == QLatin1String("Get") &&
            message.arguments().value(1).toString() == QLatin1String("RegisteredStatusNotifierItems")) {
            QStringList items;
            if (listsItems)
                for (const QString& item : registrations)
                    items.append(item + QStringLiteral("/StatusNotifierItem"));
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(items))));
            return true;
        }
        if (message.member() != QLatin1String("RegisterStatusNotifierItem"))
            return false;
        registrations.push_back(message.arguments().value(0).toString());
        connection.send(message.createReply());
        return true;
    }
    std::vector<QString> registrations;
    bool hostRegistered = true;
    bool listsItems = true; // false: a watcher that lost its items without a word
};

// Counts the item's change signals as a host hears them.
class SignalCounter final : public QObject
{
    Q_OBJECT
public:
    std::map<QString, int> counts;

public slots:
    void onSignal(const QDBusMessage& message) { ++counts[message.member()]; }
};

class StatusItemTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "run under dbus-run-session";
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // The item's icon files go to the runtime folder: a fresh one for this run.
        char runtime[] = "/tmp/status-item-runtime-XXXXXX";
        ASSERT_NE(::mkdtemp(runtime), nullptr);
        runtimeFolder() = runtime;
        ::setenv("XDG_RUNTIME_DIR", runtime, 1);
    }

    // Only the folder made above is removed, never a runtime folder the test was started with.
    static void TearDownTestSuite()
    {
        std::error_code ignored;
        if (!runtimeFolder().empty())
            std::filesystem::remove_all(runtimeFolder(), ignored);
    }

    static std::string& runtimeFolder()
    {
        static std::string folder;
        return folder;
    }

    void SetUp() override
    {
        host = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "host");
        ASSERT_TRUE(host.isConnected());
        ASSERT_TRUE(host.registerVirtualObject("/StatusNotifierWatcher", &watcher));
    }

    void TearDown() override
    {
        host.unregisterService("org.kde.StatusNotifierWatcher");
        host.unregisterService("org.kde.kded5");
        host.unregisterObject("/StatusNotifierWatcher");
        QDBusConnection::disconnectFromBus("host");
    }

    void startWatcher() { ASSERT_TRUE(host.registerService("org.kde.StatusNotifierWatcher")); }
    void emitWatcherSignal(const QString& member, const QVariantList& arguments = {})
    {
        auto signal = QDBusMessage::createSignal("/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher", member);
        signal.setArguments(arguments);
        host.send(signal);
    }
    void countItemSignals(const QString& service, SignalCounter& counter)
    {
        for (const char* member : {"NewIcon", "NewToolTip", "NewStatus", "NewTitle", "XAyatanaNewLabel"})
            ASSERT_TRUE(host.connect(service, "/StatusNotifierItem", "org.kde.StatusNotifierItem", member, &counter,
                                     SLOT(onSignal(QDBusMessage))));
    }
    void stopWatcher() { ASSERT_TRUE(host.unregisterService("org.kde.StatusNotifierWatcher")); }

    // A call from the tray host to the item, answered while the event loop runs.
    std::optional<QDBusMessage> callItem(const QString& service, const QString& interface, const QString& member,
                                         const QVariantList& arguments, const QString& path = "/StatusNotifierItem")
    {
        auto call = QDBusMessage::createMethodCall(service, path, interface, member);
        call.setArguments(arguments);
        QDBusPendingCall pending = host.asyncCall(call, 10000);
        if (!spinUntil([&] { return pending.isFinished(); }))
            return std::nullopt;
        return pending.reply();
    }

    QVariantMap allProperties(const QString& service)
    {
        const auto reply = callItem(service, "org.freedesktop.DBus.Properties", "GetAll", {"org.kde.StatusNotifierItem"});
        if (!reply || reply->type() != QDBusMessage::ReplyMessage)
            return {};
        return qdbus_cast<QVariantMap>(reply->arguments().value(0));
    }

    int argc = 1;
    char name[12] = "status-item";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
    QDBusConnection host{QString()};
    FakeWatcher watcher;
};

TEST_F(StatusItemTest, registersWithTheWatcherAndShowsItsProperties)
{
    startWatcher();
    StatusNotifierItem item;
    std::vector<StatusItemForm> forms;
    item.setFormHandler([&](StatusItemForm form) { forms.push_back(form); });
    ASSERT_TRUE(spinUntil([&] { return item.form() == StatusItemForm::statusNotifierItem; }));
    EXPECT_EQ(forms, std::vector<StatusItemForm>{StatusItemForm::statusNotifierItem});
    const QString service = QString::fromStdString(item.serviceName());
    EXPECT_TRUE(service.startsWith(QStringLiteral("org.kde.StatusNotifierItem-%1-").arg(QCoreApplication::applicationPid())));
    ASSERT_EQ(watcher.registrations, std::vector<QString>{service});

    auto properties = allProperties(service);
    EXPECT_EQ(properties.value("Category").toString(), "ApplicationStatus");
    EXPECT_EQ(properties.value("Title").toString(), "Tarnwick");
    EXPECT_EQ(properties.value("IconAccessibleDesc").toString(), "Tarnwick");
    EXPECT_EQ(properties.value("Status").toString(), "Active");
    EXPECT_EQ(properties.value("IconName").toString(), "com.quillmoor.tarnwick"); // nothing drawn yet
    EXPECT_FALSE(properties.value("ItemIsMenu").toBool());

    item.setImage(redSquares());
    item.setToolTip("Tarnwick — Codex 58% left", "Codex Pro: 58% left (5h)\nClaude: waiting");
    item.setTitle(" 5h");
    item.setAccessibleName("Tarnwick: Codex 58% left, Claude no reading");
    item.setVisible(false);
    properties = allProperties(service);
    const auto pixmaps = qdbus_cast<sni::PixmapList>(properties.value("IconPixmap"));
    ASSERT_EQ(pixmaps.size(), 6);
    EXPECT_EQ(pixmaps[1].width, 22);
    EXPECT_EQ(pixmaps[1].height, 22);
    ASSERT_EQ(pixmaps[1].bytes.size(), 22 * 22 * 4);
    // Network byte order, alpha first: the centre is opaque red, a corner transparent.
    const auto at = [&](int x, int y) { return pixmaps[1].bytes.mid((y * 22 + x) * 4, 4); };
    EXPECT_EQ(at(11, 11), QByteArray("\xFF\xFF\x00\x00", 4));
    EXPECT_EQ(at(0, 0).at(0), '\0');
    const auto toolTip = qdbus_cast<sni::ToolTip>(properties.value("ToolTip"));
    EXPECT_EQ(toolTip.title, "Tarnwick — Codex 58% left");
    EXPECT_EQ(toolTip.description, "Codex Pro: 58% left (5h)\nClaude: waiting");
    EXPECT_EQ(properties.value("XAyatanaLabel").toString(), "5h");
    EXPECT_EQ(properties.value("Title").toString(), "Tarnwick"); // steady, whatever the meter says
    EXPECT_EQ(properties.value("IconAccessibleDesc").toString(), "Tarnwick: Codex 58% left, Claude no reading");
    EXPECT_EQ(properties.value("Status").toString(), "Passive");

    const auto one = callItem(service, "org.freedesktop.DBus.Properties", "Get", {"org.kde.StatusNotifierItem", "Id"});
    ASSERT_TRUE(one);
    EXPECT_EQ(qvariant_cast<QDBusVariant>(one->arguments().value(0)).variant().toString(), "com.quillmoor.tarnwick");
}

TEST_F(StatusItemTest, clicksArriveWithTheirPosition)
{
    startWatcher();
    StatusNotifierItem item;
    std::vector<StatusClick> clicks;
    item.setClickHandler([&](const StatusClick& click) { clicks.push_back(click); });
    ASSERT_TRUE(spinUntil([&] { return item.form() == StatusItemForm::statusNotifierItem; }));
    const QString service = QString::fromStdString(item.serviceName());

    using Button = StatusClick::Button;
    const std::vector<std::pair<QString, StatusClick>> cases = {
        {"Activate", {Button::left, 100, 20}},
        {"ContextMenu", {Button::right, 310, 5}},
        {"SecondaryActivate", {Button::right, 7, 590}},
    };
    for (const auto& [member, expected] : cases) {
        const auto reply = callItem(service, "org.kde.StatusNotifierItem", member, {expected.x, expected.y});
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->type(), QDBusMessage::ReplyMessage) << member.toStdString();
    }
    ASSERT_TRUE(spinUntil([&] { return clicks.size() == cases.size(); }));
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(clicks[i], cases[i].second) << cases[i].first.toStdString();

    const auto wrong = callItem(service, "org.kde.StatusNotifierItem", "Activate", {QString("x"), 1});
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->type(), QDBusMessage::ErrorMessage);
    settle();
    EXPECT_EQ(clicks.size(), cases.size());
}

TEST_F(StatusItemTest, registersAgainWhenTheWatcherRestarts)
{
    StatusNotifierItem item;
    std::vector<StatusItemForm> forms;
    item.setFormHandler([&](StatusItemForm form) { forms.push_back(form); });
    // No watcher yet: the first outcome is told, and it is none.
    ASSERT_TRUE(spinUntil([&] { return !forms.empty(); }));
    EXPECT_EQ(item.form(), StatusItemForm::none);

    startWatcher();
    ASSERT_TRUE(spinUntil([&] { return item.form() == StatusItemForm::statusNotifierItem; }));
    stopWatcher();
    ASSERT_TRUE(spinUntil([&] { return item.form() == StatusItemForm::none; }));
    startWatcher();
    ASSERT_TRUE(spinUntil([&] { return item.form() == StatusItemForm::statusNotifierItem; }));
    const QString service = QString::fromStdString(item.serviceName());
    EXPECT_EQ(watcher.registrations, (std::vector<QString>{service, service}));
    EXPECT_EQ(forms, (std::vector<StatusItemForm>{StatusItemForm::none, StatusItemForm::statusNotifierItem,
                                                  StatusItemForm::none, StatusItemForm::statusNotifierItem}));
}

// The offscreen platform has no tray of its own, so without a watcher nothing shows; the item
// keeps what it was given and hands it over once a watcher appears.
TEST_F(StatusItemTest, theDesktopItemFollowsTheWatcher)
{
    DesktopStatusItem item;
    std::vector<StatusClick> clicks;
    std::vector<StatusItemForm> forms;
    item.setClickHandler([&](const StatusClick& click) { clicks.push_back(click); });
    item.setFormHandler([&](StatusItemForm form) { forms.push_back(form); });
    item.setTitle("3d");
    item.setAccessibleName("Tarnwick: Codex 8% left (critical)");
    // No tray at all is an outcome of its own, told once.
    ASSERT_TRUE(spinUntil([&] { return !forms.empty(); }));
    settle();
    EXPECT_EQ(forms, std::vector<StatusItemForm>{StatusItemForm::none});
    EXPECT_EQ(item.form(), StatusItemForm::none);

    startWatcher();
    ASSERT_TRUE(spinUntil([&] { return item.form() == StatusItemForm::statusNotifierItem; }));
    ASSERT_EQ(watcher.registrations.size(), 1u);
    const QString service = watcher.registrations.front();
    EXPECT_EQ(allProperties(service).value("XAyatanaLabel").toString(), "3d");
    EXPECT_EQ(allProperties(service).value("IconAccessibleDesc").toString(), "Tarnwick: Codex 8% left (critical)");
    ASSERT_TRUE(callItem(service, "org.kde.StatusNotifierItem", "Activate", {40, 12}));
    ASSERT_TRUE(spinUntil([&] { return clicks.size() == 1; }));
    EXPECT_EQ(clicks.front(), (StatusClick{StatusClick::Button::left, 40, 12}));
}

// Hosts fall back to the standard method only on UnknownMethod, and log every property they miss.
TEST_F(StatusItemTest, unknownMembersAreUnknownMethodsAndEveryPropertyIsServed)
{
    startWatcher();
    StatusNotifierItem item;
    ASSERT_TRUE(spinUntil([&] { return item.form() == StatusItemForm::statusNotifierItem; }));
    const QString service = QString::fromStdString(item.serviceName());

    const auto unknown = callItem(service, "org.kde.StatusNotifierItem", "XAyatanaSecondaryActivate", {0u});
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->errorName(), "org.freedesktop.DBus.Error.UnknownMethod");

    const auto properties = allProperties(service);
    for (const char* name : {"Category", "Id", "Title", "Status", "WindowId", "IconThemePath", "IconName", "IconPixmap",
                             "OverlayIconName", "OverlayIconPixmap", "AttentionIconName", "AttentionIconPixmap",
                             "AttentionMovieName", "ToolTip", "ItemIsMenu", "Menu", "XAyatanaLabel",
                             "IconAccessibleDesc"})
        EXPECT_TRUE(properties.contains(name)) << name;
    EXPECT_EQ(qvariant_cast<QDBusObjectPath>(properties.value("Menu")).path(), "/MenuBar");
    for (const char* name : {"IconThemePath", "OverlayIconPixmap"}) {
        const auto one = callItem(service, "org.freedesktop.DBus.Properties", "Get", {"org.kde.StatusNotifierItem", name});
        ASSERT_TRUE(one);
        EXPECT_EQ(one->type(), QDBusMessage::ReplyMessage) << name;
    }
}

// A watcher takes its name a moment before it serves its object: the first registration fails and
// a later try lands. Each registration tells the host that everything is new.
TEST_F(StatusItemTest, aWatcherThatExportsLateStillGetsTheItem)
{
    host.unregisterObject("/StatusNotifierWatcher");
    startWatcher();
    QTimer::singleShot(150, [&] { host.registerVirtualObject("/StatusNotifierWatcher", &watcher); });
    StatusNotifierItem item;
    item.setTitle("5h");
    const QString service = QString::fromStdString(item.serviceName());
    ASSERT_TRUE(spinUntil([&] { return item.form() == StatusItemForm::statusNotifierItem; }, 30000));
    ASSERT_EQ(watcher.registrations.size(), 1u);

    SignalCounter counter;
    countItemSignals(watcher.registrations.front(), counter);
    // A host that was setting the item up may have failed to read its label (GNOME's, on a busy
    // machine): the look at the watcher's list after the registration tells it again, alone.
    ASSERT_TRUE(spinUntil([&] { return counter.counts.count("XAyatanaNewLabel") == 1; }, 30000));
    EXPECT_EQ(counter.counts, (std::map<QString, int>{{"NewTitle", 1}, {"XAyatanaNewLabel", 1}}));
    // A host that starts later registers with the watcher: the item registers again and announces
    // its icon, tooltip, status, title and label once more. (Sooner after the registration, the
    // host finds the item listed and it only announces itself.)
    spinUntil([] { return false; }, int(StatusNotifierRegistration::hostSettle.count()) + 300);
    counter.counts.clear();
    emitWatcherSignal("StatusNotifierHostRegistered");
    ASSERT_TRUE(spinUntil([&] { return counter.counts.size() == 5; }));
    settle();
    EXPECT_EQ(watcher.registrations.size(), 2u);
    for (const auto& [member, count] : counter.counts)
        EXPECT_EQ(count, 1) << member.toStdString();
}

// A new reading changes the image and its description together: hosts fetch the icon once.
TEST_F(StatusItemTest, aNewReadingAnnouncesTheIconOnce)
{
    startWatcher();
    StatusNotifierItem item;
    ASSERT_TRUE(spinUntil([&] { return item.form() == StatusItemForm::statusNotifierItem; }));
    SignalCounter counter;
    countItemSignals(QString::fromStdString(item.serviceName()), counter);
    settle();
    counter.counts.clear();

    item.setImage(redSquares());
    item.setAccessibleName("Tarnwick: Codex 58% left");
    ASSERT_TRUE(spinUntil([&] { return counter.counts["NewIcon"] >= 1; }));
    settle();
    EXPECT_EQ(counter.counts["NewIcon"], 1);

    item.setAccessibleName("Tarnwick: Codex 57% left"); // the description alone changes
    ASSERT_TRUE(spinUntil([&] { return counter.counts["NewIcon"] >= 2; }));
    settle();
    EXPECT_EQ(counter.counts["NewIcon"], 2);
}

// A watcher slow to serve its object on a busy machine, past the quick retries, still gets the item.
TEST_F(StatusItemTest, aWatcherThatExportsAfterTheQuickRetriesStillGetsTheItem)
{
    host.unregisterObject("/StatusNotifierWatcher");
    startWatcher();
    QTimer::singleShot(3000, [&] { host.registerVirtualObject("/StatusNotifierWatcher", &watcher); });
    StatusNotifierItem item;
    ASSERT_TRUE(spinUntil([&] { return item.form() == StatusItemForm::statusNotifierItem; }, 30000));
    EXPECT_EQ(watcher.registrations.size(), 1u);
}

// A watcher without a host shows nothing: the item counts as not shown until a host comes.
TEST_F(StatusItemTest, aWatcherWithoutAHostShowsNothing)
{
    watcher.hostRegistered = false;
    startWatcher();
    StatusNotifierItem item;
    std::vector<StatusItemForm> forms;
    item.setFormHandler([&](StatusItemForm form) { forms.push_back(form); });
    ASSERT_TRUE(spinUntil([&] { return watcher.registrations.size() == 1 && !forms.empty(); }));
    settle();
    EXPECT_EQ(item.form(), StatusItemForm::none);
    watcher.hostRegistered = true;
    emitWatcherSignal("StatusNotifierHostRegistered");
    ASSERT_TRUE(spinUntil([&] { return item.form() == StatusItemForm::statusNotifierItem; }));
    watcher.hostRegistered = false;
    emitWatcherSignal("StatusNotifierHostUnregistered");
    ASSERT_TRUE(spinUntil([&] { return item.form() == StatusItemForm::none; }));
}

// Plasma's watcher lives in kded, says a host is registered all along and sends no host signals:
// there the host shows while it owns its name. Elsewhere (GNOME's shell owns no such name) the
// watcher's word holds.
TEST_F(StatusItemTest, inPlasmaAHostIsThereWhileItsNameIs)
{
    ASSERT_TRUE(host.registerService("org.kde.kded5"));
    auto panel = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "panel");
    ASSERT_TRUE(panel.registerService("org.kde.StatusNotifierHost-4242"));
    startWatcher();
    StatusNotifierItem item;
    ASSERT_TRUE(spinUntil([&] { return item.form() == StatusItemForm::statusNotifierItem; }));

    // The panel quits for good; the watcher still says a host is there.
    ASSERT_TRUE(panel.unregisterService("org.kde.StatusNotifierHost-4242"));
    ASSERT_TRUE(spinUntil([&] { return item.form() == StatusItemForm::none; }));
    EXPECT_EQ(watcher.registrations.size(), 1u);

    // A new panel: the item shows again.
    ASSERT_TRUE(panel.registerService("org.kde.StatusNotifierHost-4243"));
    ASSERT_TRUE(spinUntil([&] { return item.form() == StatusItemForm::statusNotifierItem; }));
    ASSERT_TRUE(panel.unregisterService("org.kde.StatusNotifierHost-4243"));
    ASSERT_TRUE(spinUntil([&] { return item.form() == StatusItemForm::none; }));
    QDBusConnection::disconnectFromBus("panel");

    // A watcher of another program than kded's is taken at its word.
    ASSERT_TRUE(host.unregisterService("org.kde.kded5"));
    auto kded = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "kded");
    ASSERT_TRUE(kded.registerService("org.kde.kded5"));
    StatusNotifierItem other;
    ASSERT_TRUE(spinUntil([&] { return other.form() == StatusItemForm::statusNotifierItem; }));
    ASSERT_TRUE(kded.unregisterService("org.kde.kded5"));
    QDBusConnection::disconnectFromBus("kded");
}

// A watcher that drops the item after taking it (a shell whose indicator failed to set up) gets
// it back: when it says so, and when it only stops listing it.
TEST_F(StatusItemTest, anItemTheWatcherDropsIsRegisteredAgain)
{
    startWatcher();
    StatusNotifierItem item;
    std::vector<StatusItemForm> forms;
    item.setFormHandler([&](StatusItemForm form) { forms.push_back(form); });
    ASSERT_TRUE(spinUntil([&] { return item.form() == StatusItemForm::statusNotifierItem; }));
    const QString service = QString::fromStdString(item.serviceName());
    ASSERT_EQ(watcher.registrations.size(), 1u);

    // Another program's item going changes nothing.
    emitWatcherSignal("StatusNotifierItemUnregistered", {QString(":1.999/StatusNotifierItem")});
    settle();
    EXPECT_EQ(watcher.registrations.size(), 1u);

    emitWatcherSignal("StatusNotifierItemUnregistered", {service + "/StatusNotifierItem"});
    ASSERT_TRUE(spinUntil([&] { return watcher.registrations.size() == 2; }));
    ASSERT_TRUE(spinUntil([&] { return item.form() == StatusItemForm::statusNotifierItem; }));

    watcher.listsItems = false;
    ASSERT_TRUE(spinUntil([&] { return watcher.registrations.size() == 3; }, 30000));
    watcher.listsItems = true;
    ASSERT_TRUE(spinUntil([&] { return item.form() == StatusItemForm::statusNotifierItem; }));
    EXPECT_EQ(forms.front(), StatusItemForm::statusNotifierItem);
    EXPECT_EQ(forms.back(), StatusItemForm::statusNotifierItem);
}

// The watcher going and coming back is told before the item shows again, so that a slow tray is
// waited for from its return.
TEST_F(StatusItemTest, aReturningWatcherIsToldBeforeTheItemShows)
{
    startWatcher();
    StatusNotifierItem item;
    std::vector<std::string> events;
    item.setFormHandler([&](StatusItemForm form) {
        events.push_back(form == StatusItemForm::none ? "none" : "shown");
    });
    item.setTrayStartingHandler([&] { events.push_back("starting"); });
    ASSERT_TRUE(spinUntil([&] { return item.form() == StatusItemForm::statusNotifierItem; }));
    stopWatcher();
    ASSERT_TRUE(spinUntil([&] { return item.form() == StatusItemForm::none; }));
    startWatcher();
    ASSERT_TRUE(spinUntil([&] { return item.form() == StatusItemForm::statusNotifierItem; }));
    EXPECT_EQ(events, (std::vector<std::string>{"shown", "none", "starting", "shown"}));
}

sni::MenuLayout layoutOf(const QDBusMessage& reply)
{
    return qdbus_cast<sni::MenuLayout>(reply.arguments().value(1));
}

TEST_F(StatusItemTest, theMenuListsItsEntriesAndRunsTheClickedOne)
{
    startWatcher();
    StatusNotifierItem item;
    std::vector<std::string> ran;
    item.setMenu({{"Open Tarnwick", [&] { ran.push_back("open"); }}, {}, {"Quit_Tarnwick", [&] { ran.push_back("quit"); }}});
    ASSERT_TRUE(spinUntil([&] { return item.form() == StatusItemForm::statusNotifierItem; }));
    const QString service = QString::fromStdString(item.serviceName());
    const QString menu = "com.canonical.dbusmenu";

    const auto reply = callItem(service, menu, "GetLayout", {0, -1, QStringList()}, "/MenuBar");
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->type(), QDBusMessage::ReplyMessage) << reply->errorMessage().toStdString();
    const auto root = layoutOf(*reply);
    EXPECT_EQ(root.id, 0);
    EXPECT_EQ(root.properties.value("children-display").toString(), "submenu");
    ASSERT_EQ(root.children.size(), 3);
    std::vector<std::pair<int, QVariantMap>> children;
    for (const auto& child : root.children) {
        const auto node = qdbus_cast<sni::MenuLayout>(child);
        children.emplace_back(node.id, node.properties);
    }
    EXPECT_EQ(children[0].first, 1);
    EXPECT_EQ(children[0].second.value("label").toString(), "Open Tarnwick");
    EXPECT_EQ(children[1].second.value("type").toString(), "separator");
    EXPECT_EQ(children[2].second.value("label").toString(), "Quit__Tarnwick"); // not an access key

    // Only the asked-for properties, and no children at depth 0.
    const auto shallow = callItem(service, menu, "GetLayout", {0, 0, QStringList{"label"}}, "/MenuBar");
    ASSERT_TRUE(shallow);
    EXPECT_TRUE(layoutOf(*shallow).children.isEmpty());
    EXPECT_TRUE(layoutOf(*shallow).properties.isEmpty());

    const struct
    {
        int id;
        const char* event;
        QString error;
    } events[] = {
        {3, "clicked", {}},
        {1, "hovered", {}},
        {2, "clicked", {}}, // a separator does nothing
        {9, "clicked", "org.freedesktop.DBus.Error.InvalidArgs"},
    };
    for (const auto& e : events) {
        const auto answer = callItem(service, menu, "Event",
                                     {e.id, QString(e.event), QVariant::fromValue(QDBusVariant(0)), 0u}, "/MenuBar");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->errorName(), e.error) << e.id;
    }
    ASSERT_TRUE(spinUntil([&] { return !ran.empty(); }));
    settle();
    EXPECT_EQ(ran, std::vector<std::string>{"quit"});

    const auto version = callItem(service, "org.freedesktop.DBus.Properties", "Get", {menu, "Version"}, "/MenuBar");
    ASSERT_TRUE(version);
    EXPECT_EQ(qvariant_cast<QDBusVariant>(version->arguments().value(0)).variant().toUInt(), 3u);
}

std::vector<std::pair<int, QString>> entriesOf(const sni::MenuLayout& root)
{
    std::vector<std::pair<int, QString>> entries;
    for (const auto& child : root.children) {
        const auto node = qdbus_cast<sni::MenuLayout>(child);
        entries.emplace_back(node.id, node.properties.value("label").toString());
    }
    return entries;
}

// The menu on a connection of its own, its clock in the test's hands; the host calls it.
class MenuTest : public StatusItemTest
{
protected:
    void SetUp() override
    {
        StatusItemTest::SetUp();
        side = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "menu");
        ASSERT_TRUE(side.isConnected());
        menu = std::make_unique<DBusMenu>(side, clock);
    }
    void TearDown() override
    {
        menu.reset();
        QDBusConnection::disconnectFromBus("menu");
        StatusItemTest::TearDown();
    }
    std::optional<QDBusMessage> callMenu(const QString& member, const QVariantList& arguments)
    {
        return callItem(side.baseService(), "com.canonical.dbusmenu", member, arguments, "/MenuBar");
    }
    std::pair<uint, std::vector<std::pair<int, QString>>> layout()
    {
        const auto reply = callMenu("GetLayout", {0, -1, QStringList()});
        if (!reply || reply->type() != QDBusMessage::ReplyMessage)
            return {};
        return {reply->arguments().value(0).toUInt(), entriesOf(layoutOf(*reply))};
    }
    QVariantList event(int id) { return {id, QString("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u}; }

    testing::FakeClock clock;
    QDBusConnection side{QString()};
    std::unique_ptr<DBusMenu> menu;
    std::vector<std::string> ran;
    StatusMenuEntry entry(const std::string& label)
    {
        return {label, [this, label] { ran.push_back(label); }};
    }
};

// An id names one entry for the menu's life: a host clicking from an older layout runs what it
// showed, or is told the entry is gone; it never runs what now sits at that place.
TEST_F(MenuTest, idsKeepTheirMeaningAcrossLayouts)
{
    menu->setEntries({entry("Show Quick Panel"), entry("Open Tarnwick"), {}, entry("Quit Tarnwick")});
    const auto [firstRevision, first] = layout();
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0].second, "Show Quick Panel");

    menu->setEntries({entry("Open Tarnwick"), {}, entry("Open Codex Usage Page"), entry("Quit Tarnwick")});
    const auto [secondRevision, second] = layout();
    EXPECT_GT(secondRevision, firstRevision);
    ASSERT_EQ(second.size(), 4u);
    EXPECT_EQ(second[0], first[1]); // Open Tarnwick
    EXPECT_EQ(second[3], first[3]); // Quit Tarnwick
    for (const auto& [id, label] : first)
        EXPECT_NE(second[2].first, id) << label.toStdString();

    // The same labels again: same ids, same revision.
    menu->setEntries({entry("Open Tarnwick"), {}, entry("Open Codex Usage Page"), entry("Quit Tarnwick")});
    EXPECT_EQ(layout(), std::make_pair(secondRevision, second));

    // A click on the entry that left (at the old first place) and one on the new one.
    const auto stale = callMenu("Event", event(first[0].first));
    ASSERT_TRUE(stale);
    EXPECT_EQ(stale->errorName(), "org.freedesktop.DBus.Error.InvalidArgs");
    ASSERT_TRUE(callMenu("Event", event(second[2].first)));
    ASSERT_TRUE(spinUntil([&] { return !ran.empty(); }));
    settle();
    EXPECT_EQ(ran, std::vector<std::string>{"Open Codex Usage Page"});
}

// Whatever a caller sends, the answers are as large as the menu and one gesture runs one action.
TEST_F(MenuTest, oversizedAndRepeatedRequestsAreBounded)
{
    menu->setEntries({entry("Open Tarnwick"), {}, entry("Open Codex Usage Page"), entry("Quit Tarnwick")});
    const auto entries = layout().second;
    const int open = entries[0].first;
    const int page = entries[2].first;

    QList<int> ids(1'000'000, page);
    ids[0] = open;
    for (int i = 1; i < 1000; ++i)
        ids[i] = -i; // unknown
    const auto properties = callMenu("GetGroupProperties",
                                     {QVariant::fromValue(ids), QStringList(100'000, QString("label"))});
    ASSERT_TRUE(properties);
    ASSERT_EQ(properties->type(), QDBusMessage::ReplyMessage) << properties->errorMessage().toStdString();
    const auto items = qdbus_cast<sni::MenuItemPropertiesList>(properties->arguments().value(0));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].id, open);
    EXPECT_EQ(items[1].id, page);
    EXPECT_EQ(items[1].properties, (QVariantMap{{"label", "Open Codex Usage Page"}}));

    // 100,000 clicks in one group, unknown ids among them: one action, the unknown named once each.
    qDBusRegisterMetaType<MenuEvent>();
    qDBusRegisterMetaType<QList<MenuEvent>>();
    QList<MenuEvent> events;
    for (int i = 0; i < 100'000; ++i)
        events.append({i % 10 == 9 ? 4242 : open, "clicked", QDBusVariant(0), 0u});
    const auto grouped = callMenu("EventGroup", {QVariant::fromValue(events)});
    ASSERT_TRUE(grouped);
    ASSERT_EQ(grouped->type(), QDBusMessage::ReplyMessage) << grouped->errorMessage().toStdString();
    EXPECT_EQ(qdbus_cast<QList<int>>(grouped->arguments().value(0)), QList<int>{4242});
    ASSERT_TRUE(spinUntil([&] { return !ran.empty(); }));

    // 1,000 single clicks on one entry within a moment: one more run of it, a little later another.
    std::vector<QDBusPendingCall> pending;
    for (int i = 0; i < 1000; ++i) {
        auto call = QDBusMessage::createMethodCall(side.baseService(), "/MenuBar", "com.canonical.dbusmenu", "Event");
        call.setArguments(event(page));
        pending.push_back(host.asyncCall(call, 60000));
    }
    ASSERT_TRUE(spinUntil([&] {
        return std::all_of(pending.begin(), pending.end(), [](const QDBusPendingCall& c) { return c.isFinished(); });
    }, 60000));
    settle();
    EXPECT_EQ(ran, (std::vector<std::string>{"Open Tarnwick", "Open Codex Usage Page"}));
    clock.advance(2);
    ASSERT_TRUE(callMenu("Event", event(page)));
    ASSERT_TRUE(spinUntil([&] { return ran.size() == 3; }));
}

// Hosts that look the icon up by name find the meter drawn at their size under IconThemePath.
TEST_F(StatusItemTest, theMeterIsOfferedAsIconFilesOfEachSize)
{
    // A copy that was killed left its files; no process can have this id.
    const auto icons = std::filesystem::path(std::getenv("XDG_RUNTIME_DIR")) / "tarnwick";
    std::filesystem::create_directories(icons / "tray-icons-4194304/hicolor/22x22/apps");
    std::filesystem::create_directories(icons / "tray-icons-1"); // init runs
    // Look-alikes it did not make stay: other names, a file, a link, another user's folder.
    std::vector<std::filesystem::path> lookAlikes = {icons / "tray-icons-4194303x", icons / "tray-icons-4194302.old",
                                                     icons / "tray-icons-4194301", icons / "tray-icons-4194300"};
    std::filesystem::create_directories(lookAlikes[0]);
    std::filesystem::create_directories(lookAlikes[1]);
    std::ofstream(lookAlikes[2]) << "a file";
    std::filesystem::create_directory_symlink(lookAlikes[0], lookAlikes[3]);
    if (::geteuid() == 0) {
        lookAlikes.push_back(icons / "tray-icons-4194299");
        std::filesystem::create_directories(lookAlikes.back());
        ASSERT_EQ(::lchown(lookAlikes.back().c_str(), 65534, 65534), 0);
    }
    startWatcher();
    StatusNotifierItem item;
    EXPECT_FALSE(std::filesystem::exists(icons / "tray-icons-4194304"));
    EXPECT_TRUE(std::filesystem::exists(icons / "tray-icons-1"));
    for (const auto& path : lookAlikes) {
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path))) << path;
        std::filesystem::remove(path);
    }
    ASSERT_TRUE(spinUntil([&] { return item.form() == StatusItemForm::statusNotifierItem; }));
    const QString service = QString::fromStdString(item.serviceName());
    std::vector<QString> names;
    QString themePath;
    for (int round = 0; round < 3; ++round) {
        auto squares = redSquares();
        squares[1].pixels[std::size_t(round)] = 0xFF00FF00; // a new meter each round
        item.setImage(squares);
        const auto properties = allProperties(service);
        names.push_back(properties.value("IconName").toString());
        themePath = properties.value("IconThemePath").toString();
        ASSERT_FALSE(themePath.isEmpty());
        const QImage file(themePath + "/hicolor/22x22/apps/" + names.back() + ".png");
        ASSERT_FALSE(file.isNull()) << names.back().toStdString();
        EXPECT_EQ(file.convertToFormat(QImage::Format_ARGB32), toQImage(squares[1]));
    }
    EXPECT_NE(names[0], names[1]);
    EXPECT_NE(names[1], names[2]);
    // The name before last stays for a host still reading it; older ones go.
    EXPECT_FALSE(QFile::exists(themePath + "/hicolor/22x22/apps/" + names[0] + ".png"));
    EXPECT_TRUE(QFile::exists(themePath + "/hicolor/48x48/apps/" + names[1] + ".png"));
}

} // namespace
} // namespace tarnwick::platform

#include "StatusItemTest.moc"

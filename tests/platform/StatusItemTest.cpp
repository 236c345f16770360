// Runs on a private session bus (dbus-run-session) with the offscreen platform: a stand-in
// StatusNotifierWatcher on a second connection of this process takes the item's registration,
// and a tray host's calls (property reads, clicks) reach the item over the bus.
#include "platform/statusitem/DesktopStatusItem.h"
#include "platform/statusitem/StatusImageQt.h"
#include "platform/statusitem/StatusNotifierItem.h"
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
#include <QVariantMap>
#include <cstdlib>
#include <functional>
#include "fakes/SpinEventLoop.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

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

// The watcher of a tray host: records each registration with its sender.
class FakeWatcher final : public QDBusVirtualObject
{
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() != QLatin1String("RegisterStatusNotifierItem"))
            return false;
        registrations.push_back(message.arguments().value(0).toString());
        connection.send(message.createReply());
        return true;
    }
    std::vector<QString> registrations;
};

class StatusItemTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "run under dbus-run-session";
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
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
        host.unregisterObject("/StatusNotifierWatcher");
        QDBusConnection::disconnectFromBus("host");
    }

    void startWatcher() { ASSERT_TRUE(host.registerService("org.kde.StatusNotifierWatcher")); }
    void stopWatcher() { ASSERT_TRUE(host.unregisterService("org.kde.StatusNotifierWatcher")); }

    // A call from the tray host to the item, answered while the event loop runs.
    std::optional<QDBusMessage> callItem(const QString& service, const QString& interface, const QString& member,
                                         const QVariantList& arguments)
    {
        auto call = QDBusMessage::createMethodCall(service, "/StatusNotifierItem", interface, member);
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
    item.setToolTip("Codex Pro: 42% left (5h)\nClaude: waiting");
    item.setTitle(" 5h");
    item.setAccessibleName("Tarnwick: Codex 58% left, Claude no reading");
    item.setVisible(false);
    properties = allProperties(service);
    EXPECT_EQ(properties.value("IconName").toString(), "");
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
    EXPECT_EQ(toolTip.title, "Tarnwick");
    EXPECT_EQ(toolTip.description, "Codex Pro: 42% left (5h)\nClaude: waiting");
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

} // namespace
} // namespace tarnwick::platform

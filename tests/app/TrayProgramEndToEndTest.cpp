// The installed program as a user starts it: an X server of its own (Xvfb, on a display it picks
// itself), a private session bus and a temporary HOME. With a stand-in StatusNotifierWatcher the
// tray item registers with a drawn icon, a click on it maps the quick panel next to the click, and
// a second start with "--show" maps the dashboard. With a real tray host (gtk-sni-tray-standalone)
// the item comes back after the host restarts, and its menu quits the program. Skips without Xvfb,
// the host or an installed copy.
#include "fakes/TempHome.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QStandardPaths>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace tarnwick::app {
namespace {

#ifdef TARNWICK_PRODUCTION_COPY
constexpr const char* productionCopy = TARNWICK_PRODUCTION_COPY;
#else
constexpr const char* productionCopy = nullptr;
#endif

bool spinUntil(const std::function<bool()>& done, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// The watcher of a tray host: records the items that register.
class Watcher final : public QDBusVirtualObject
{
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // Property reads are counted and left unanswered by this watcher (the caller gets an error).
        if (message.member() == QLatin1String("Get") &&
            message.arguments().value(1).toString() == QLatin1String("RegisteredStatusNotifierItems"))
            ++itemListReads;
        if (message.member() != QLatin1String("RegisterStatusNotifierItem"))
            return false;
        items.push_back(message.arguments().value(0).toString());
        connection.send(message.createReply());
        return true;
    }
    std::vector<QString> items;
    int itemListReads = 0; // the item's checks after a registration, once it has taken the answer
};

struct XWindow
{
    QRect frame;
    std::string title;
    std::string windowClass; // the class half of WM_CLASS
    bool hasIcon = false;
};

std::string property(xcb_connection_t* x, xcb_window_t window, xcb_atom_t name)
{
    const auto cookie = xcb_get_property(x, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(xcb_get_property_reply(x, cookie, nullptr),
                                                                        &std::free);
    if (!reply)
        return {};
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
    const int length = xcb_get_property_value_length(reply.get());
    return std::string(data, std::size_t(std::max(length, 0)));
}

xcb_atom_t atom(xcb_connection_t* x, const char* name)
{
    const auto cookie = xcb_intern_atom(x, 0, std::uint16_t(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(x, cookie, nullptr),
                                                                       &std::free);
    return reply ? reply->atom : XCB_ATOM_NONE;
}

// The mapped top-level windows (no window manager runs: they are the root's children).
std::vector<XWindow> viewableWindows(xcb_connection_t* x)
{
    std::vector<XWindow> result;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(x, xcb_query_tree(x, root), nullptr), &std::free);
    if (!tree)
        return result;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const xcb_atom_t netName = atom(x, "_NET_WM_NAME");
    const xcb_atom_t netIcon = atom(x, "_NET_WM_ICON");
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
            xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, children[i]), nullptr), &std::free);
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
            xcb_get_geometry_reply(x, xcb_get_geometry(x, children[i]), nullptr), &std::free);
        if (!geometry)
            continue;
        XWindow window;
        window.frame = QRect(geometry->x, geometry->y, geometry->width, geometry->height);
        window.title = property(x, children[i], netName);
        const std::string wmClass = property(x, children[i], XCB_ATOM_WM_CLASS);
        if (const auto split = wmClass.find('\0'); split != std::string::npos)
            window.windowClass = wmClass.substr(split + 1, wmClass.find('\0', split + 1) - split - 1);
        window.hasIcon = !property(x, children[i], netIcon).empty();
        result.push_back(window);
    }
    return result;
}

// How many squares of an IconPixmap value (a(iiay), alpha first) have a visible pixel.
int drawnSquaresOf(const QDBusArgument& argument)
{
    int drawnSquares = 0;
    argument.beginArray();
    while (!argument.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray bytes;
        argument.beginStructure();
        argument >> width >> height >> bytes;
        argument.endStructure();
        bool drawn = false;
        for (qsizetype i = 0; i + 3 < bytes.size(); i += 4)
            drawn = drawn || bytes[i] != 0;
        if (width == height && width > 0 && bytes.size() == qsizetype(width) * height * 4 && drawn)
            ++drawnSquares;
    }
    argument.endArray();
    return drawnSquares;
}

class TrayProgramEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!productionCopy)
            GTEST_SKIP() << "no production copy installed inside the build folder";
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb; ./dev test installs it)";

        // The server picks a free display itself and names it on standard output.
        m_server.start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x800x24"});
        ASSERT_TRUE(m_server.waitForStarted(5000));
        ASSERT_TRUE(spinUntil([&] { return m_server.canReadLine(); }, 20000)) << "Xvfb named no display";
        m_display = ":" + m_server.readLine().trimmed().toStdString();

        m_bus.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
        ASSERT_TRUE(m_bus.waitForStarted(5000));
        ASSERT_TRUE(m_bus.waitForReadyRead(5000));
        m_busAddress = m_bus.readLine().trimmed();
        m_watcherBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QString::fromUtf8(m_busAddress), QStringLiteral("watcher")));
        ASSERT_TRUE(m_watcherBus->isConnected());

        m_x = xcb_connect(m_display.c_str(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(m_x), 0);
    }

    void TearDown() override
    {
        for (auto* process : {&m_program, &m_host, &m_bus, &m_server}) {
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
            process->waitForFinished(5000);
        }
        if (m_x)
            xcb_disconnect(m_x);
        if (m_watcherBus)
            QDBusConnection::disconnectFromBus(QStringLiteral("watcher"));
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env;
        env.insert("HOME", QString::fromStdString(m_home.path().string()));
        env.insert("PATH", qEnvironmentVariable("PATH", "/usr/bin:/bin"));
        env.insert("DISPLAY", QString::fromStdString(m_display));
        env.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromUtf8(m_busAddress));
        env.insert("LANG", "C.UTF-8");
        for (const char* pass : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (qEnvironmentVariableIsSet(pass))
                env.insert(pass, qEnvironmentVariable(pass));
        return env;
    }

    void startStandInWatcher()
    {
        ASSERT_TRUE(m_watcherBus->registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
        ASSERT_TRUE(m_watcherBus->registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), &m_watcher));
    }

    QDBusMessage call(const QString& service, const QString& path, const QString& interface, const QString& member,
                      const QVariantList& arguments)
    {
        auto message = QDBusMessage::createMethodCall(service, path, interface, member);
        message.setArguments(arguments);
        return m_watcherBus->call(message, QDBus::Block, 20000);
    }

    std::optional<QDBusMessage> callItem(const QString& member, const QVariantList& arguments,
                                         const QString& interface = QStringLiteral("org.kde.StatusNotifierItem"))
    {
        const QDBusMessage reply =
            call(m_watcher.items.front(), QStringLiteral("/StatusNotifierItem"), interface, member, arguments);
        if (reply.type() != QDBusMessage::ReplyMessage)
            return std::nullopt;
        return reply;
    }

    // The items a real watcher holds, as bus names ("name" or "name/path" in its list).
    std::vector<QString> registeredItems()
    {
        const QDBusMessage reply =
            call(QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
                 QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                 {QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("RegisteredStatusNotifierItems")});
        std::vector<QString> items;
        if (reply.type() != QDBusMessage::ReplyMessage)
            return items;
        for (const QString& entry : qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant().toStringList())
            items.push_back(entry.section(QLatin1Char('/'), 0, 0));
        return items;
    }

    void startProgram()
    {
        m_program.setProcessEnvironment(environment());
        m_program.start(QString::fromUtf8(productionCopy), {});
        ASSERT_TRUE(m_program.waitForStarted(10000));
    }

    // Whether the real watcher says that a host has registered with it.
    bool hostRegistered()
    {
        const QDBusMessage reply =
            call(QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
                 QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                 {QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("IsStatusNotifierHostRegistered")});
        return reply.type() == QDBusMessage::ReplyMessage &&
               qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant().toBool();
    }

    // Starts the real tray host and waits until it has registered with its watcher. The host
    // starts that watcher on a thread of its own and quits when it asks it for its items before the
    // watcher serves them: its name is on the bus for a moment, and no tray comes. On a busy
    // machine it happens now and then, so a host that quit is started again.
    void startHost(const QString& host)
    {
        for (int attempt = 1; attempt <= 5; ++attempt) {
            m_host.setProcessEnvironment(environment());
            m_host.start(host, {"--watcher", "--top"});
            ASSERT_TRUE(m_host.waitForStarted(10000));
            spinUntil([&] { return m_host.state() != QProcess::Running || hostRegistered(); }, 60000);
            if (m_host.state() == QProcess::Running && hostRegistered())
                return;
            m_host.kill();
            m_host.waitForFinished(10000);
            ASSERT_TRUE(spinUntil(
                [&] { return !m_watcherBus->interface()->isServiceRegistered("org.kde.StatusNotifierWatcher"); },
                20000));
        }
        FAIL() << "the tray host did not start: " << m_host.readAllStandardError().toStdString();
    }

    std::optional<XWindow> waitForWindow(const std::function<bool(const XWindow&)>& matches, int milliseconds)
    {
        std::optional<XWindow> found;
        spinUntil(
            [&] {
                for (const auto& window : viewableWindows(m_x))
                    if (matches(window)) {
                        found = window;
                        return true;
                    }
                return false;
            },
            milliseconds);
        return found;
    }

    std::string programOutput() { return (m_program.readAllStandardError()).toStdString(); }

    int m_argc = 1;
    char m_name[16] = "end-to-end";
    char* m_argv[2] = {m_name, nullptr};
    QCoreApplication m_application{m_argc, m_argv};
    testing::TempHome m_home;
    QProcess m_server;
    QProcess m_bus;
    QProcess m_program;
    QProcess m_host;
    std::string m_display;
    QByteArray m_busAddress;
    Watcher m_watcher;
    std::unique_ptr<QDBusConnection> m_watcherBus;
    xcb_connection_t* m_x = nullptr;
};

TEST_F(TrayProgramEndToEnd, theTrayItemOpensThePanelAndASecondStartShowsTheDashboard)
{
    startStandInWatcher();
    ASSERT_NO_FATAL_FAILURE(startProgram());

    // The item registers and offers a drawn icon at the tray sizes.
    ASSERT_TRUE(spinUntil([&] { return !m_watcher.items.empty(); }, 90000)) << programOutput();
    std::optional<QDBusMessage> reply;
    int drawnSquares = 0;
    ASSERT_TRUE(spinUntil(
        [&] {
            reply = callItem(QStringLiteral("Get"), {QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("IconPixmap")},
                             QStringLiteral("org.freedesktop.DBus.Properties"));
            if (!reply)
                return false;
            const auto variant = qvariant_cast<QDBusVariant>(reply->arguments().value(0)).variant();
            drawnSquares = drawnSquaresOf(qvariant_cast<QDBusArgument>(variant));
            return drawnSquares > 0;
        },
        30000))
        << programOutput();
    EXPECT_GE(drawnSquares, 2);

    // A left click at the top of the screen: the panel maps below it, centred on it.
    ASSERT_TRUE(callItem(QStringLiteral("Activate"), {600, 10}));
    const auto panel = waitForWindow(
        [](const XWindow& w) {
            return w.frame.width() == 372 && std::abs(w.frame.center().x() - 600) <= 2 && w.frame.top() >= 10 &&
                   w.frame.top() <= 40;
        },
        30000);
    ASSERT_TRUE(panel.has_value()) << programOutput();

    // A second start hands over to this one, which maps the dashboard: Tarnwick's window, class
    // and icon, as the desktop entry names them.
    QProcess second;
    second.setProcessEnvironment(environment());
    second.start(QString::fromUtf8(productionCopy), {"--show"});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    const auto dashboard =
        waitForWindow([](const XWindow& w) { return w.frame.width() >= 900 && w.title == "Tarnwick"; }, 60000);
    ASSERT_TRUE(dashboard.has_value()) << programOutput();
    EXPECT_EQ(dashboard->windowClass, "Tarnwick");
    EXPECT_TRUE(dashboard->hasIcon);
}

// A watcher that drops the item just after taking it, as a shell whose indicator failed to set up
// does: the program registers it again, and no fallback window opens.
TEST_F(TrayProgramEndToEnd, anItemTheWatcherDropsComesBack)
{
    startStandInWatcher();
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_TRUE(spinUntil([&] { return !m_watcher.items.empty(); }, 90000)) << programOutput();
    const QString item = m_watcher.items.front();
    auto dropped = QDBusMessage::createSignal(QStringLiteral("/StatusNotifierWatcher"),
                                              QStringLiteral("org.kde.StatusNotifierWatcher"),
                                              QStringLiteral("StatusNotifierItemUnregistered"));
    dropped << QString(item + QStringLiteral("/StatusNotifierItem"));
    ASSERT_TRUE(m_watcherBus->send(dropped));
    ASSERT_TRUE(spinUntil([&] { return m_watcher.items.size() >= 2; }, 60000)) << programOutput();
    EXPECT_EQ(m_watcher.items.back(), item);
    // The item shows: the dashboard stays closed well past the time a missing tray is given.
    spinUntil([] { return false; }, 5000);
    const std::string output = programOutput();
    EXPECT_EQ(output.find("no tray was found"), std::string::npos) << output;
    EXPECT_FALSE(waitForWindow([](const XWindow& w) { return w.title == "Tarnwick"; }, 1000).has_value());
}

// The session bus ends under a running program (its daemon is killed): the program notices from
// the connection itself, says so on standard error and opens the dashboard, and keeps running.
TEST_F(TrayProgramEndToEnd, aLostSessionBusOpensTheDashboard)
{
    startStandInWatcher();
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_TRUE(spinUntil([&] { return !m_watcher.items.empty(); }, 90000)) << programOutput();
    QByteArray errors;
    const auto said = [&] {
        errors += m_program.readAllStandardError();
        return errors.contains("no tray was found");
    };
    spinUntil(said, 3000); // the item shows: nothing is said
    ASSERT_FALSE(said()) << errors.toStdString();

    m_bus.kill();
    ASSERT_TRUE(m_bus.waitForFinished(10000));
    ASSERT_TRUE(spinUntil(said, 90000)) << errors.toStdString();
    EXPECT_TRUE(waitForWindow([](const XWindow& w) { return w.title == "Tarnwick"; }, 60000).has_value())
        << errors.toStdString();
    EXPECT_EQ(m_program.state(), QProcess::Running);
}

// A classic (XEmbed) system tray: the selection _NET_SYSTEM_TRAY_S0 held by a window of this test,
// announced to the root window as trays do. It records the icons that ask to dock.
class ClassicTray
{
public:
    explicit ClassicTray(xcb_connection_t* x) : m_x(x)
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
        m_window = xcb_generate_id(x);
        xcb_create_window(x, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        const xcb_atom_t selection = atom(x, "_NET_SYSTEM_TRAY_S0");
        m_opcode = atom(x, "_NET_SYSTEM_TRAY_OPCODE");
        xcb_set_selection_owner(x, m_window, selection, XCB_CURRENT_TIME);
        xcb_client_message_event_t manager{};
        manager.response_type = XCB_CLIENT_MESSAGE;
        manager.format = 32;
        manager.window = screen->root;
        manager.type = atom(x, "MANAGER");
        manager.data.data32[0] = XCB_CURRENT_TIME;
        manager.data.data32[1] = selection;
        manager.data.data32[2] = m_window;
        xcb_send_event(x, 0, screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&manager));
        xcb_flush(x);
    }
    ~ClassicTray() { stop(); }

    // Goes for good: its window is destroyed, as when a tray program quits.
    void stop()
    {
        if (m_window == 0)
            return;
        xcb_destroy_window(m_x, m_window);
        xcb_flush(m_x);
        m_window = 0;
    }

    // How many dock requests (SYSTEM_TRAY_REQUEST_DOCK) have arrived.
    int dockRequests()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_x)) {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
                if (message->type == m_opcode && message->data.data32[1] == 0)
                    ++m_docks;
            }
            std::free(event);
        }
        return m_docks;
    }

private:
    xcb_connection_t* m_x;
    xcb_window_t m_window = 0;
    xcb_atom_t m_opcode = XCB_ATOM_NONE;
    int m_docks = 0;
};

// Without a notifier host, the classic tray is followed as long as the program runs: one that
// starts after the fallback window opened gets the icon, and one that then goes for good brings
// the fallback back, said again on standard error.
TEST_F(TrayProgramEndToEnd, aClassicTrayIsFollowedForAsLongAsTheProgramRuns)
{
    ASSERT_NO_FATAL_FAILURE(startProgram());
    QByteArray errors;
    const auto said = [&] {
        errors += m_program.readAllStandardError();
        return int(errors.count("no tray was found"));
    };
    ASSERT_TRUE(spinUntil([&] { return said() == 1; }, 90000)) << errors.toStdString();
    ASSERT_TRUE(waitForWindow([](const XWindow& w) { return w.title == "Tarnwick"; }, 60000).has_value());

    auto tray = std::make_unique<ClassicTray>(m_x);
    ASSERT_TRUE(spinUntil([&] { return tray->dockRequests() >= 1; }, 60000)) << errors.toStdString();

    tray->stop();
    ASSERT_TRUE(spinUntil([&] { return said() == 2; }, 90000)) << errors.toStdString();
    EXPECT_EQ(m_program.state(), QProcess::Running);
}

// A shell that restarts (as GNOME's does, with its indicator extension) owns both a notifier watcher
// and a classic tray, and takes its classic tray back a moment before the watcher's name. The item
// goes back to the watcher alone: no toolkit icon docks in the classic tray or registers beside it.
TEST_F(TrayProgramEndToEnd, aShellWithBothTraysThatRestartsShowsTheItemOnce)
{
    auto tray = std::make_unique<ClassicTray>(m_x);
    startStandInWatcher();
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_TRUE(spinUntil([&] { return !m_watcher.items.empty(); }, 90000)) << programOutput();
    const QString item = m_watcher.items.front();
    // The item's first check of the watcher's list comes after it has settled as shown there; a
    // busy machine can take longer than any fixed wait.
    ASSERT_TRUE(spinUntil([&] { return m_watcher.itemListReads >= 1; }, 60000)) << programOutput();

    const QString watcherName = QStringLiteral("org.kde.StatusNotifierWatcher");
    ASSERT_TRUE(m_watcherBus->unregisterService(watcherName));
    tray->stop();
    spinUntil([] { return false; }, 1500);
    tray = std::make_unique<ClassicTray>(m_x);
    spinUntil([] { return false; }, 300);
    ASSERT_TRUE(m_watcherBus->registerService(watcherName));

    ASSERT_TRUE(spinUntil([&] { return m_watcher.items.size() >= 2; }, 60000)) << programOutput();
    // Well past the time a classic tray alone would have been taken.
    spinUntil([] { return false; }, 8000);
    for (const QString& registered : m_watcher.items)
        EXPECT_EQ(registered, item);
    EXPECT_EQ(tray->dockRequests(), 0);
    const std::string output = programOutput();
    EXPECT_EQ(output.find("no tray was found"), std::string::npos) << output;
}

// The icon name or pixmaps a host reads: true when the item offers a drawn meter.
bool offersAnIcon(const QVariantMap& properties)
{
    return properties.value("IconName").toString().startsWith("tarnwick-meter-") ||
           drawnSquaresOf(qvariant_cast<QDBusArgument>(properties.value("IconPixmap"))) > 0;
}

TEST_F(TrayProgramEndToEnd, inARealTrayTheItemSurvivesAHostRestartAndItsMenuQuits)
{
    const QString host = QStandardPaths::findExecutable(QStringLiteral("gtk-sni-tray-standalone"));
    if (host.isEmpty())
        GTEST_SKIP() << "gtk-sni-tray-standalone is not installed (Debian package haskell-gtk-sni-tray-utils)";
    ASSERT_NO_FATAL_FAILURE(startHost(host));
    ASSERT_NO_FATAL_FAILURE(startProgram());
    const auto itemProperties = [&](const QString& item) {
        const QDBusMessage reply = call(item, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "GetAll",
                                        {QStringLiteral("org.kde.StatusNotifierItem")});
        return reply.type() == QDBusMessage::ReplyMessage ? qdbus_cast<QVariantMap>(reply.arguments().value(0))
                                                          : QVariantMap();
    };
    QString item;
    const auto appearsWithItsIcon = [&] {
        const auto items = registeredItems();
        if (items.empty())
            return false;
        item = items.front();
        return offersAnIcon(itemProperties(item));
    };
    ASSERT_TRUE(spinUntil(appearsWithItsIcon, 90000)) << programOutput();

    // The host is killed and started again: its new watcher gets the item back, with its icon.
    m_host.kill();
    ASSERT_TRUE(m_host.waitForFinished(10000));
    ASSERT_TRUE(spinUntil([&] { return !m_watcherBus->interface()->isServiceRegistered("org.kde.StatusNotifierWatcher"); },
                          20000));
    ASSERT_NO_FATAL_FAILURE(startHost(host));
    ASSERT_TRUE(spinUntil(appearsWithItsIcon, 60000)) << programOutput();

    // An unknown member is an unknown method, so hosts fall back to the standard one.
    const QDBusMessage unknown =
        call(item, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "XAyatanaSecondaryActivate", {0u});
    EXPECT_EQ(unknown.errorName(), "org.freedesktop.DBus.Error.UnknownMethod");

    // The menu: the quick panel first, then the dashboard, "Quit Tarnwick" among the rest; clicking
    // it ends the program.
    const QString menuPath = qvariant_cast<QDBusObjectPath>(itemProperties(item).value("Menu")).path();
    ASSERT_EQ(menuPath, "/MenuBar");
    const QDBusMessage layout = call(item, menuPath, "com.canonical.dbusmenu", "GetLayout", {0, -1, QStringList()});
    ASSERT_EQ(layout.type(), QDBusMessage::ReplyMessage) << layout.errorMessage().toStdString();
    // (revision, (id, properties, [children as (id, properties, [])]))
    const auto root = qvariant_cast<QDBusArgument>(layout.arguments().value(1));
    std::vector<std::pair<int, QString>> labels;
    int rootId = -1;
    QVariantMap rootProperties;
    root.beginStructure();
    root >> rootId >> rootProperties;
    root.beginArray();
    while (!root.atEnd()) {
        QDBusVariant child;
        root >> child;
        const auto node = qvariant_cast<QDBusArgument>(child.variant());
        int id = 0;
        QVariantMap properties;
        node.beginStructure();
        node >> id >> properties;
        node.endStructure();
        labels.emplace_back(id, properties.value("label").toString());
    }
    root.endArray();
    root.endStructure();
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels[0].second, "Show Quick Panel");
    EXPECT_EQ(labels[1].second, "Open Tarnwick");
    const auto quit = std::find_if(labels.begin(), labels.end(), [](const auto& l) { return l.second == "Quit Tarnwick"; });
    ASSERT_NE(quit, labels.end());
    const QDBusMessage clicked = call(item, menuPath, "com.canonical.dbusmenu", "Event",
                                      {quit->first, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
    EXPECT_EQ(clicked.type(), QDBusMessage::ReplyMessage) << clicked.errorMessage().toStdString();
    ASSERT_TRUE(m_program.waitForFinished(60000)) << programOutput();
    EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_program.exitCode(), 0) << programOutput();
}

} // namespace
} // namespace tarnwick::app

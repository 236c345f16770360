// Opening a window on a real X server with a window manager (Xvfb and openbox, started here on a
// display the server picks): a minimised window comes back mapped, a window left on another
// workspace comes to the current one, and a dashboard opened again shows its content from its
// first frame and un-maximises to its earlier size. Skips without Xvfb or openbox.
#include "fakes/AppModelFakes.h"
#include "fakes/SpinEventLoop.h"
#include "platform/window/X11Atom.h"
#include "platform/clock/Clock.h"
#include "shell/DashboardWindow.h"
#include "shell/QuickPanelWindow.h"
#include "shell/WindowPresentation.h"
#include "ui/Views.h"

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <xcb/xcb.h>

namespace tarnwick::app {
namespace {

using tarnwick::testing::settle;
using tarnwick::testing::spinUntil;

// The X server, its window manager and the application on it, shared by the tests.
class DesktopSession : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (xvfb.isEmpty() || openbox.isEmpty()) {
            missing = "Xvfb or openbox is not installed (Debian packages xvfb, openbox; ./dev test installs them)";
            return;
        }
        server.start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x800x24"});
        if (!server.waitForStarted(5000) || !server.waitForReadyRead(20000)) {
            missing = "Xvfb did not start";
            return;
        }
        const QByteArray display = ":" + server.readLine().trimmed();
        ::setenv("DISPLAY", display.constData(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        // No session bus here: the toolkit's desktop integration would try to start one.
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
        windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        windowManager.start(openbox, {"--sm-disable"});
        if (!windowManager.waitForStarted(5000)) {
            missing = "openbox did not start";
            return;
        }
        application = std::make_unique<QApplication>(argc, argv);
        x = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
        // The window manager is up once it names the workspaces' count.
        if (!spinUntil([&] { return cardinal(root, "_NET_NUMBER_OF_DESKTOPS").value_or(0) >= 2; }, 30000))
            missing = "openbox offers no second workspace";
    }

    void TearDown() override
    {
        application.reset();
        for (auto* process : {&windowManager, &server}) {
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
            process->waitForFinished(5000);
        }
    }

    std::optional<std::uint32_t> cardinal(xcb_window_t window, const char* name) const
    {
        const auto cookie =
            xcb_get_property(x, 0, window, platform::x11Atom(x, name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(xcb_get_property_reply(x, cookie, nullptr),
                                                                            &std::free);
        if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
            return std::nullopt;
        return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    }

    // Where the window's client area is on the screen, whatever frame the window manager gave it.
    QRect clientArea(xcb_window_t window) const
    {
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
            xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr), &std::free);
        std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> origin(
            xcb_translate_coordinates_reply(x, xcb_translate_coordinates(x, window, root, 0, 0), nullptr), &std::free);
        if (!geometry || !origin)
            return {};
        return {origin->dst_x, origin->dst_y, geometry->width, geometry->height};
    }

    bool viewable(xcb_window_t window) const
    {
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
            xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, window), nullptr), &std::free);
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    // Asks the window manager, as a pager would.
    void send(xcb_window_t window, const char* message, std::uint32_t value) const
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = platform::x11Atom(x, message);
        event.data.data32[0] = value;
        event.data.data32[1] = 2;
        xcb_send_event(x, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(x);
    }

    // Maximises the window or restores it, as its title bar's button does.
    void maximise(xcb_window_t window, bool on) const
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = platform::x11Atom(x, "_NET_WM_STATE");
        event.data.data32[0] = on ? 1 : 0;
        event.data.data32[1] = platform::x11Atom(x, "_NET_WM_STATE_MAXIMIZED_VERT");
        event.data.data32[2] = platform::x11Atom(x, "_NET_WM_STATE_MAXIMIZED_HORZ");
        event.data.data32[3] = 2;
        xcb_send_event(x, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(x);
    }

    // The screen's pixels over `area`, read on a connection of the test's own, so the program's
    // events wait meanwhile (nothing it would draw in answer to them is drawn yet).
    QImage screen(const QRect& area) const
    {
        xcb_connection_t* own = xcb_connect(qgetenv("DISPLAY").constData(), nullptr);
        QImage image;
        if (!xcb_connection_has_error(own)) {
            const xcb_window_t ownRoot = xcb_setup_roots_iterator(xcb_get_setup(own)).data->root;
            std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
                xcb_get_image_reply(own,
                                    xcb_get_image(own, XCB_IMAGE_FORMAT_Z_PIXMAP, ownRoot, std::int16_t(area.x()),
                                                  std::int16_t(area.y()), std::uint16_t(area.width()),
                                                  std::uint16_t(area.height()), ~0u),
                                    nullptr),
                &std::free);
            if (reply && xcb_get_image_data_length(reply.get()) >= area.width() * area.height() * 4)
                image = QImage(xcb_get_image_data(reply.get()), area.width(), area.height(), area.width() * 4,
                               QImage::Format_RGB32)
                            .copy();
        }
        xcb_disconnect(own);
        return image;
    }

    // Whether the window is mapped and framed, asked on a connection of the test's own.
    bool shownElsewhere(xcb_window_t window) const
    {
        xcb_connection_t* own = xcb_connect(qgetenv("DISPLAY").constData(), nullptr);
        bool shown = false;
        if (!xcb_connection_has_error(own)) {
            std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
                xcb_get_window_attributes_reply(own, xcb_get_window_attributes(own, window), nullptr), &std::free);
            shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        }
        xcb_disconnect(own);
        return shown;
    }

    // A 32-bit property of the window, asked on a connection of the test's own, so nothing the
    // program has only queued is sent by asking.
    std::optional<std::uint32_t> cardinalElsewhere(xcb_window_t window, const char* name) const
    {
        xcb_connection_t* own = xcb_connect(qgetenv("DISPLAY").constData(), nullptr);
        std::optional<std::uint32_t> value;
        if (!xcb_connection_has_error(own)) {
            const auto cookie =
                xcb_get_property(own, 0, window, platform::x11Atom(own, name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1);
            std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
                xcb_get_property_reply(own, cookie, nullptr), &std::free);
            if (reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) >= 4)
                value = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        }
        xcb_disconnect(own);
        return value;
    }

    std::string missing;
    QProcess server;
    QProcess windowManager;
    int argc = 1;
    char name[16] = "presentation";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> application;
    xcb_connection_t* x = nullptr;
    xcb_window_t root = 0;
};

DesktopSession* const session = static_cast<DesktopSession*>(::testing::AddGlobalTestEnvironment(new DesktopSession));

constexpr std::uint32_t iconicState = 3;
constexpr std::uint32_t normalState = 1;

class WindowPresentationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!session->missing.empty())
            GTEST_SKIP() << session->missing;
        window = std::make_unique<QWidget>();
        window->setWindowTitle(QStringLiteral("Presented"));
        window->resize(400, 300);
        // Managed: the window manager has framed it, put it on a workspace and acted on the
        // activation (a later one would undo a minimise). A window mapped while the window manager
        // is still starting can stay unmanaged, so it is shown again until it is.
        const auto managed = [&] {
            return state() == normalState && session->viewable(id) &&
                   session->cardinal(id, "_NET_WM_DESKTOP").has_value() &&
                   session->cardinal(id, "_NET_FRAME_EXTENTS").has_value() &&
                   session->cardinal(session->root, "_NET_ACTIVE_WINDOW") == id;
        };
        for (int attempt = 0; attempt < 6; ++attempt) {
            presentWindow(*window);
            id = xcb_window_t(window->winId());
            if (spinUntil(managed, 5000))
                break;
            window->hide();
            settle();
        }
        ASSERT_TRUE(managed());
        settle();
    }

    std::optional<std::uint32_t> state() const { return session->cardinal(id, "WM_STATE"); }

    // Minimises the window and waits until it is. The window manager may still act on the opening's
    // activation after it and map the window again, so the minimise is asked again until it holds.
    bool minimised(const std::function<void()>& minimise)
    {
        for (int attempt = 0; attempt < 10; ++attempt) {
            minimise();
            if (spinUntil([&] { return state() == iconicState && !session->viewable(id); }, 3000)) {
                settle();
                if (state() == iconicState && !session->viewable(id))
                    return true;
            }
        }
        return false;
    }

    std::unique_ptr<QWidget> window;
    xcb_window_t id = 0;
};

TEST_F(WindowPresentationTest, aMinimisedWindowIsRestoredAndActivated)
{
    // Minimised by the program, or by the user through the window manager (the toolkit does not
    // notice that one).
    const struct
    {
        const char* name;
        std::function<void()> minimise;
    } ways[] = {
        {"by the program", [&] { window->showMinimized(); }},
        {"through the window manager", [&] { session->send(id, "WM_CHANGE_STATE", iconicState); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(minimised(way.minimise));

        presentWindow(*window);
        EXPECT_TRUE(spinUntil([&] { return state() == normalState && session->viewable(id); }, 30000))
            << "WM_STATE " << state().value_or(0);
        EXPECT_TRUE(spinUntil([&] { return session->cardinal(session->root, "_NET_ACTIVE_WINDOW") == id; }, 30000));
        EXPECT_TRUE(spinUntil([&] { return !window->isMinimized(); }, 30000));
    }
}

TEST_F(WindowPresentationTest, aWindowOnAnotherWorkspaceComesToTheCurrentOne)
{
    session->send(id, "_NET_WM_DESKTOP", 1);
    ASSERT_TRUE(spinUntil([&] { return session->cardinal(id, "_NET_WM_DESKTOP") == 1u; }, 30000));
    ASSERT_TRUE(minimised([&] { window->showMinimized(); }));
    ASSERT_EQ(session->cardinal(session->root, "_NET_CURRENT_DESKTOP"), 0u);

    presentWindow(*window);
    EXPECT_TRUE(spinUntil(
        [&] {
            return session->cardinal(id, "_NET_WM_DESKTOP") == 0u && state() == normalState && session->viewable(id);
        },
        30000));
    EXPECT_EQ(session->cardinal(session->root, "_NET_CURRENT_DESKTOP"), 0u) << "the workspace did not change";
}

// Closing the dashboard lets its native window go; opened again, the new one comes back where the
// last one was, at its size, active and with the keyboard where the user left it.
TEST_F(WindowPresentationTest, aClosedDashboardComesBackWhereItWas)
{
    testing::ModelFixture fixture;
    DashboardWindow dashboard(fixture.makeModel(), {900, 640});
    const auto presented = [&] {
        presentWindow(dashboard);
        const auto shown = xcb_window_t(dashboard.winId());
        return spinUntil(
            [&] {
                return session->viewable(shown) && session->cardinal(shown, "_NET_FRAME_EXTENTS").has_value() &&
                       session->cardinal(session->root, "_NET_ACTIVE_WINDOW") == shown;
            },
            30000);
    };
    ASSERT_TRUE(presented());
    dashboard.move(dashboard.pos() + QPoint(37, 23));
    ASSERT_TRUE(spinUntil([&] { return dashboard.pos().x() > 37; }));
    settle();
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    const QRect area = session->clientArea(xcb_window_t(dashboard.winId()));
    ASSERT_FALSE(area.isEmpty());

    dashboard.close();
    settle();
    EXPECT_EQ(dashboard.windowHandle(), nullptr);

    ASSERT_TRUE(presented());
    settle();
    EXPECT_EQ(session->clientArea(xcb_window_t(dashboard.winId())), area);
    EXPECT_EQ(QApplication::focusWidget(), focused);
}

// Closed, the dashboard lets its native window go; the next one shows the content from the moment
// it is mapped (before the program has answered a single event of it), not black or the desktop.
TEST_F(WindowPresentationTest, aReopenedDashboardShowsItsContentFromItsFirstFrame)
{
    window->hide();
    testing::ModelFixture fixture;
    DashboardWindow dashboard(fixture.makeModel(), {900, 640});
    dashboard.setAppearance(design::ColorScheme::light, true);
    presentWindow(dashboard);
    ASSERT_TRUE(spinUntil([&] { return session->viewable(xcb_window_t(dashboard.winId())); }, 30000));
    settle();
    dashboard.close();
    settle();
    ASSERT_EQ(dashboard.windowHandle(), nullptr);

    presentWindow(dashboard);
    const auto shown = xcb_window_t(dashboard.winId());
    xcb_flush(session->x);
    // The program's own connection is left unread from here until the first look.
    QElapsedTimer waited;
    waited.start();
    while (!session->shownElsewhere(shown) && waited.elapsed() < 30000)
        QThread::msleep(20);
    ASSERT_TRUE(session->shownElsewhere(shown));
    QThread::msleep(300);
    const QRect area = session->clientArea(shown);
    ASSERT_FALSE(area.isEmpty());
    const QImage first = session->screen(area);

    settle();
    ASSERT_TRUE(spinUntil([&] { return session->clientArea(shown) == area; }));
    const QImage painted = session->screen(area);
    ASSERT_FALSE(first.isNull());
    ASSERT_EQ(first.size(), painted.size());
    std::int64_t same = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            same += first.pixel(x, y) == painted.pixel(x, y);
    EXPECT_GE(double(same) / double(first.width() * first.height()), 0.9);
}

// Un-maximising a dashboard that was closed while maximised brings back the size and place it had
// before it was maximised, as it does without a close in between.
TEST_F(WindowPresentationTest, unMaximisingAReopenedDashboardReturnsToItsEarlierSize)
{
    window->hide();
    for (const bool closedBetween : {false, true}) {
        SCOPED_TRACE(closedBetween ? "closed while maximised" : "kept open");
        testing::ModelFixture fixture;
        DashboardWindow dashboard(fixture.makeModel(), {900, 640});
        const auto present = [&] {
            presentWindow(dashboard);
            const auto shown = xcb_window_t(dashboard.winId());
            return spinUntil(
                [&] {
                    return session->viewable(shown) && session->cardinal(shown, "_NET_FRAME_EXTENTS").has_value();
                },
                30000);
        };
        ASSERT_TRUE(present());
        settle();
        const QRect earlier = session->clientArea(xcb_window_t(dashboard.winId()));
        ASSERT_EQ(earlier.size(), QSize(900, 640));

        session->maximise(xcb_window_t(dashboard.winId()), true);
        ASSERT_TRUE(spinUntil([&] { return dashboard.isMaximized(); }, 30000));
        ASSERT_TRUE(spinUntil([&] { return session->clientArea(xcb_window_t(dashboard.winId())).width() > 900; }));
        settle();
        if (closedBetween) {
            dashboard.close();
            settle();
            ASSERT_TRUE(present());
            ASSERT_TRUE(spinUntil([&] { return session->clientArea(xcb_window_t(dashboard.winId())).width() > 900; },
                                  30000));
            settle();
        }

        session->maximise(xcb_window_t(dashboard.winId()), false);
        EXPECT_TRUE(spinUntil([&] { return session->clientArea(xcb_window_t(dashboard.winId())) == earlier; }, 30000))
            << "at " << session->clientArea(xcb_window_t(dashboard.winId())).width() << "x"
            << session->clientArea(xcb_window_t(dashboard.winId())).height();
        dashboard.close();
        settle();
    }
}

// The quick panel's fade ends opaque on the X server, not only in the program, though nothing
// happens after its last step (the pointer still, no repaint, no move).
TEST_F(WindowPresentationTest, theQuickPanelsFadeEndsOpaqueOnTheServer)
{
    window->hide();
    settle();
    const platform::SystemClock clock;
    QuickPanelWindow panel(clock, [] { return ui::text("Panel"); });
    // Away from the pointer, which Xvfb puts in the middle of the screen.
    const auto placement = panelFrame({1100, 16}, {0, 32, 1280, 768}, {372, 320});
    for (int opening = 1; opening <= 3; ++opening) {
        SCOPED_TRACE(opening);
        panel.present(placement, false);
        ASSERT_TRUE(spinUntil([&] { return panel.isVisible() && !panel.animator().isRunning(); }, 30000));
        settle();
        // The property is gone or fully opaque.
        EXPECT_EQ(session->cardinalElsewhere(xcb_window_t(panel.winId()), "_NET_WM_WINDOW_OPACITY").value_or(~0u),
                  ~0u);
        panel.dismiss(false);
        ASSERT_TRUE(spinUntil([&] { return !panel.isVisible(); }, 30000));
        settle();
    }
}

} // namespace
} // namespace tarnwick::app

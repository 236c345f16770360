#include "platform/window/DisplayCheck.h"

#include <QDir>
#include <QLibraryInfo>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace tarnwick::platform {
namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool hasWaylandPlugin()
{
    QStringList folders{QLibraryInfo::path(QLibraryInfo::PluginsPath)};
    for (const auto& folder : QString::fromLocal8Bit(qgetenv("QT_PLUGIN_PATH")).split(':', Qt::SkipEmptyParts))
        folders.push_back(folder);
    for (const auto& folder : folders)
        if (!QDir(folder + "/platforms").entryList({"libqwayland*"}, QDir::Files).isEmpty())
            return true;
    return false;
}

std::optional<std::string> waylandProblem()
{
    const auto display = environment("WAYLAND_DISPLAY");
    if (display.empty())
        return "the Wayland platform was asked for, but WAYLAND_DISPLAY is not set";
    if (!hasWaylandPlugin())
        return "cannot open the Wayland display \"" + display +
               "\": this Qt has no Wayland platform plugin, and DISPLAY (X11 or XWayland) is not set";
    std::string path = display;
    if (!path.starts_with('/'))
        path = environment("XDG_RUNTIME_DIR") + "/" + display;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return "cannot open the Wayland display \"" + display + "\": its path is too long";
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool reached = fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    if (!reached)
        return "cannot open the Wayland display \"" + display + "\" (" + path + "): " + std::strerror(error);
    return std::nullopt;
}

std::optional<std::string> x11Problem(std::chrono::milliseconds bound)
{
    const auto display = environment("DISPLAY");
    if (display.empty())
        return "the X11 platform was asked for, but DISPLAY is not set";
    // xcb_connect waits for the server's greeting without end, and a stopped server never sends
    // it; the attempt runs on a thread of its own that is left behind when the bound passes.
    struct Attempt
    {
        std::mutex mutex;
        std::condition_variable ended;
        std::optional<int> error;
    };
    const auto attempt = std::make_shared<Attempt>();
    try {
        std::thread([attempt, display] {
            xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
            const int error = xcb_connection_has_error(connection);
            xcb_disconnect(connection);
            const std::lock_guard lock(attempt->mutex);
            attempt->error = error;
            attempt->ended.notify_all();
        }).detach();
    } catch (const std::system_error& error) {
        return "cannot open the X display \"" + display + "\" (DISPLAY): " + error.what();
    }
    std::unique_lock lock(attempt->mutex);
    if (!attempt->ended.wait_for(lock, bound, [&] { return attempt->error.has_value(); }))
        return "cannot open the X display \"" + display + "\" (DISPLAY): the X server there did not answer within " +
               std::to_string(std::chrono::duration_cast<std::chrono::seconds>(bound).count()) +
               " seconds (it may be stopped or frozen)";
    if (*attempt->error != 0)
        return "cannot open the X display \"" + display + "\" (DISPLAY): no X server answers there or it refused "
                                                          "the connection";
    return std::nullopt;
}

} // namespace

std::string chosenGuiPlatform()
{
    if (const auto chosen = environment("QT_QPA_PLATFORM"); !chosen.empty())
        return chosen;
    if (!environment("DISPLAY").empty())
        return "xcb";
    if (!environment("WAYLAND_DISPLAY").empty())
        return "wayland";
    return "";
}

std::optional<std::string> unopenableDisplay(const std::string& platform, std::chrono::milliseconds bound)
{
    // "xcb:arguments" and "wayland;xcb" name their first choice first.
    const auto first = platform.substr(0, platform.find_first_of(":;"));
    if (first.empty())
        return "no graphical session (neither DISPLAY nor WAYLAND_DISPLAY is set); the command-line modes still work";
    if (first == "xcb")
        return x11Problem(bound);
    if (first.starts_with("wayland"))
        return waylandProblem();
    return std::nullopt;
}

} // namespace tarnwick::platform

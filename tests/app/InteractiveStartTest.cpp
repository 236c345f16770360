#include "fakes/ProcessRun.h"
#include "fakes/TempHome.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace tarnwick {
namespace {

// An X display number whose socket this object holds bound but never listening on: a server that
// is gone. Holding it keeps any real server off that number for the test's length.
class DeadXDisplay
{
public:
    DeadXDisplay()
    {
        for (int number = 10000 + ::getpid() % 20000; number < 60000; number += 7) {
            m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
            std::memcpy(address.sun_path + 1, name.data(), name.size());
            const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
            if (::access(name.c_str(), F_OK) != 0 &&
                ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
                display = ":" + std::to_string(number);
                return;
            }
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~DeadXDisplay()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    std::string display;

private:
    int m_fd = -1;
};

// An interactive start on a display that cannot be opened prints one line naming it and exits 1,
// where Qt itself would abort.
TEST(InteractiveStart, aDisplayThatCannotBeOpenedIsOneLineAndStatusOne)
{
    const testing::TempHome home;
    const DeadXDisplay dead;
    ASSERT_FALSE(dead.display.empty());
    const std::string base[] = {"HOME=" + home.path().string(), "PATH=/usr/bin:/bin",
                                "XDG_RUNTIME_DIR=" + home.path().string()};
    const struct
    {
        const char* name;
        std::string variable;
        std::string named; // what the line names
    } cases[] = {
        {"dead X server", "DISPLAY=" + dead.display, "\"" + dead.display + "\""},
        {"Wayland alone, without a compositor", "WAYLAND_DISPLAY=wayland-tarnwick-none", "wayland-tarnwick-none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> environment(std::begin(base), std::end(base));
        environment.push_back(c.variable);
        const auto run = testing::runProcess({TARNWICK_EXECUTABLE, "--show"}, environment);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_TRUE(run.err.starts_with("tarnwick: ")) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    }
}

#ifdef TARNWICK_PRODUCTION_COPY
constexpr const char* productionCopy = TARNWICK_PRODUCTION_COPY;
#else
constexpr const char* productionCopy = nullptr;
#endif

// The display number an Xvfb started with "-displayfd 2" names on its standard error: a line of
// digits alone. Empty while it has named none.
std::string namedDisplay(const std::string& err)
{
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
            return ":" + line;
    return {};
}

// A stopped X server accepts connections but never greets them. The production copy, which takes
// the single-instance lock first, gives up on it within its bound with one line naming the display,
// and so frees the lock: the next start meets the same display rather than a hung instance.
TEST(InteractiveStart, aStoppedXServerEndsTheStartInBoundAndLeavesNoHungInstance)
{
    if (!productionCopy)
        GTEST_SKIP() << "no production copy installed inside the build folder";
    if (::access("/usr/bin/Xvfb", X_OK) != 0)
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb; ./dev test installs it)";
    const testing::TempHome home;
    testing::ProcessRun::Running server(
        {"/usr/bin/Xvfb", "-displayfd", "2", "-nolisten", "tcp", "-screen", "0", "640x480x24"}, {"PATH=/usr/bin:/bin"});
    std::string display;
    for (int wait = 0; wait < 600 && display.empty() && !server.hasEnded(); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        display = namedDisplay(server.err());
    }
    ASSERT_FALSE(display.empty()) << server.err();
    ASSERT_EQ(::kill(server.pid(), SIGSTOP), 0);

    const std::vector<std::string> environment = {
        "HOME=" + home.path().string(), "PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=" + home.path().string(),
        "DISPLAY=" + display, "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (home.path() / "no-bus").string()};
    for (const char* start : {"first", "second"}) {
        SCOPED_TRACE(start);
        testing::ProcessRun::Running program({productionCopy, "--show"}, environment);
        // Generous: the bound is a few seconds, a loaded machine may take longer to start.
        bool ended = false;
        for (int wait = 0; wait < 1200 && !ended; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ended = program.hasEnded();
        }
        ASSERT_TRUE(ended) << "still waiting for the stopped X server: " << program.err();
        const auto run = program.wait();
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find("\"" + display + "\""), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("did not answer"), std::string::npos) << run.err;
    }
    ::kill(server.pid(), SIGCONT);
}

} // namespace
} // namespace tarnwick

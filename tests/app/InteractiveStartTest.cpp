#include "fakes/ProcessRun.h"
#include "fakes/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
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

} // namespace
} // namespace tarnwick

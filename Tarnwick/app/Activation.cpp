#include "app/Activation.h"

#include "app/CommandLine.h"
#include "app/SingleInstanceLock.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace tarnwick::app::Activation {
namespace {

class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

platform::Error failure(const std::string& what, int code = EIO)
{
    return platform::Error{"com.quillmoor.tarnwick.activation", code, what};
}

} // namespace

std::string handOverAction(const std::vector<std::string>& arguments)
{
    return hasFlag(arguments, "--dashboard") || hasFlag(arguments, "--show") ? "dashboard" : "panel";
}

platform::Result<void> handOver(const std::filesystem::path& supportDir, std::string_view action,
                                std::chrono::milliseconds wait)
{
    const auto name = SingleInstanceLock::handOverName(supportDir);
    const std::string where = "the running instance (socket @" + name + ")";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), std::min(name.size(), sizeof address.sun_path - 1));
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());

    // The holder binds before it listens: a refusal may last a moment.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    const auto refusedUntil = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    std::optional<Descriptor> connection;
    while (true) {
        connection.emplace(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (connection->get() < 0)
            return failure("Could not make a socket to reach " + where + ": " + std::strerror(errno), errno);
        if (::connect(connection->get(), reinterpret_cast<const sockaddr*>(&address), length) == 0)
            break;
        const int error = errno;
        if (error != ECONNREFUSED || std::chrono::steady_clock::now() > refusedUntil)
            return failure("Could not reach " + where + ": " + std::strerror(error), error);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const int fd = connection->get();

    ucred peer{};
    socklen_t peerLength = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &peerLength) != 0 || peer.uid != ::getuid())
        return failure("Did not hand over: " + where + " belongs to another user", EPERM);

    const std::string line = std::string(action) + "\n";
    if (::send(fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
        return failure("Could not send the request to " + where + ": " + std::strerror(errno), errno);

    std::string answer;
    while (answer.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        const int polled = left.count() > 0 ? ::poll(&ready, 1, static_cast<int>(left.count())) : 0;
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return failure(where + " took no request within " + std::to_string(wait.count() / 1000) + " s",
                           ETIMEDOUT);
        char buffer[16];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return failure(where + " closed the connection without taking the request", ECONNRESET);
        answer.append(buffer, static_cast<std::size_t>(n));
        if (answer.size() > 64)
            break;
    }
    if (answer != "ok\n")
        return failure(where + " gave an unexpected answer", EPROTO);
    return {};
}

} // namespace tarnwick::app::Activation

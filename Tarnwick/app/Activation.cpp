#include "app/Activation.h"

#include "app/CommandLine.h"
#include "app/SingleInstanceLock.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarnwick::app::Activation {
namespace {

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
    const std::string where =
        "the running instance (socket " + SingleInstanceLock::handOverAddress(supportDir).description + ")";
    const auto deadline = std::chrono::steady_clock::now() + wait;
    auto connection = SingleInstanceLock::connectToHolder(supportDir);
    if (!connection)
        return failure(connection.error().message, connection.error().code);
    const int fd = connection->get();

    if (SingleInstanceLock::peerUid(fd) != static_cast<long>(::getuid()))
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
            return failure(where + " did not take the request in time", ETIMEDOUT);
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

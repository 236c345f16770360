#include "app/SingleInstanceLock.h"

#include "platform/files/FileIO.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace tarnwick::app {
namespace {

// FNV-1a: stable across runs and builds, unlike std::hash.
std::uint64_t fingerprint(std::string_view text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

sockaddr_un abstractAddress(const std::string& name, socklen_t& length)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), std::min(name.size(), sizeof address.sun_path - 1));
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return address;
}

} // namespace

SingleInstanceLock::SingleInstanceLock(std::filesystem::path supportDir) : m_supportDir(std::move(supportDir)) {}

std::string SingleInstanceLock::handOverName(const std::filesystem::path& supportDir)
{
    const auto lock = (std::filesystem::absolute(supportDir) / "production.lock").lexically_normal();
    char name[80];
    std::snprintf(name, sizeof name, "com.quillmoor.tarnwick/%u/%016llx", static_cast<unsigned>(::getuid()),
                  static_cast<unsigned long long>(fingerprint(lock.string())));
    return name;
}

platform::Result<SingleInstanceLock::Outcome> SingleInstanceLock::acquire()
{
    if (m_descriptor.isOpen())
        return Outcome::held;

    const auto path = lockFile();
    // The socket first: it outlives a deleted folder, and a second launch can reach us through it
    // from the moment it is bound.
    platform::FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.isOpen())
        return platform::posixError(errno, "Could not make the single-instance socket for", path);
    socklen_t length = 0;
    const auto address = abstractAddress(handOverName(m_supportDir), length);
    if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        if (errno == EADDRINUSE)
            return Outcome::heldElsewhere;
        return platform::posixError(errno, "Could not take the single-instance socket for", path);
    }
    if (::listen(socket.get(), 64) != 0)
        return platform::posixError(errno, "Could not listen for hand-overs to", path);

    if (auto made = platform::createDirectories(m_supportDir, 0700); !made)
        return made.error();
    platform::FileDescriptor file(::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600));
    if (!file.isOpen())
        return platform::posixError(errno, "Could not open the single-instance lock", path);
    int locked;
    do {
        locked = ::flock(file.get(), LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        if (errno == EWOULDBLOCK)
            return Outcome::heldElsewhere;
        return platform::posixError(errno, "Could not lock", path);
    }
    m_descriptor = std::move(file);
    m_socket = std::move(socket);
    return Outcome::held;
}

platform::Result<platform::FileDescriptor> SingleInstanceLock::connectToHolder(const std::filesystem::path& supportDir)
{
    const auto name = handOverName(supportDir);
    socklen_t length = 0;
    const auto address = abstractAddress(name, length);
    const auto refusedUntil = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (true) {
        platform::FileDescriptor connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!connection.isOpen())
            return platform::Error{"posix", errno, "Could not make a socket: " + std::string(std::strerror(errno))};
        if (::connect(connection.get(), reinterpret_cast<const sockaddr*>(&address), length) == 0)
            return connection;
        const int error = errno;
        if (error != ECONNREFUSED || std::chrono::steady_clock::now() > refusedUntil)
            return platform::Error{"posix", error, "Could not reach the running instance (socket @" + name +
                                                       "): " + std::strerror(error)};
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace tarnwick::app

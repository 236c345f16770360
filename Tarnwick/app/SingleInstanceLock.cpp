#include "app/SingleInstanceLock.h"

#include "platform/files/FileIO.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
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

SingleInstanceLock::~SingleInstanceLock()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    if (m_socket >= 0)
        ::close(m_socket);
}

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
    if (m_descriptor >= 0)
        return Outcome::held;

    // The socket first: it outlives a deleted folder, and a second launch can reach us through it
    // from the moment it is bound.
    const auto name = handOverName(m_supportDir);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return platform::posixError(errno, "Could not make the single-instance socket for", lockFile());
    socklen_t length = 0;
    const auto address = abstractAddress(name, length);
    if (::bind(socket, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        const int error = errno;
        ::close(socket);
        if (error == EADDRINUSE)
            return Outcome::heldElsewhere;
        return platform::posixError(error, "Could not take the single-instance socket for", lockFile());
    }
    if (::listen(socket, 64) != 0) {
        const int error = errno;
        ::close(socket);
        return platform::posixError(error, "Could not listen for hand-overs to", lockFile());
    }

    const auto fail = [socket](platform::Error error) -> platform::Result<Outcome> {
        ::close(socket);
        return error;
    };
    if (auto made = platform::createDirectories(m_supportDir, 0700); !made)
        return fail(made.error());
    const auto path = lockFile();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return fail(platform::posixError(errno, "Could not open the single-instance lock", path));
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            ::close(socket);
            return Outcome::heldElsewhere;
        }
        return fail(platform::posixError(error, "Could not lock", path));
    }
    m_descriptor = fd;
    m_socket = socket;
    return Outcome::held;
}

} // namespace tarnwick::app

#include "app/SingleInstanceLock.h"

#include "platform/files/FileIO.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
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

// The runtime folder when it is a private folder of this user, as the session's login manager
// makes it; none otherwise.
std::optional<std::filesystem::path> privateRuntimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] != '/')
        return std::nullopt;
    struct stat info {};
    if (::stat(runtime, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & 077) != 0)
        return std::nullopt;
    return std::filesystem::path(runtime);
}

} // namespace

SingleInstanceLock::SingleInstanceLock(std::filesystem::path supportDir) : m_supportDir(std::move(supportDir)) {}

SingleInstanceLock::~SingleInstanceLock()
{
    if (!m_socketFile.empty())
        ::unlink(m_socketFile.c_str());
}

SingleInstanceLock::HandOverAddress SingleInstanceLock::handOverAddress(const std::filesystem::path& supportDir)
{
    const auto lock = (std::filesystem::absolute(supportDir) / "production.lock").lexically_normal();
    char id[40];
    std::snprintf(id, sizeof id, "%016llx", static_cast<unsigned long long>(fingerprint(lock.string())));
    HandOverAddress result;
    result.address.sun_family = AF_UNIX;
    if (const auto runtime = privateRuntimeFolder()) {
        const auto file = *runtime / "tarnwick" / ("hand-over-" + std::string(id));
        const std::string text = file.string();
        if (text.size() < sizeof result.address.sun_path) {
            std::memcpy(result.address.sun_path, text.c_str(), text.size() + 1);
            result.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + text.size() + 1);
            result.file = file;
            result.description = text;
            return result;
        }
    }
    const std::string name = "com.quillmoor.tarnwick/" + std::to_string(::getuid()) + "/" + id;
    std::memcpy(result.address.sun_path + 1, name.data(), name.size());
    result.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    result.description = "@" + name;
    return result;
}

long SingleInstanceLock::peerUid(int connection)
{
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0)
        return -1;
    return static_cast<long>(peer.uid);
}

platform::Result<SingleInstanceLock::Outcome> SingleInstanceLock::acquire()
{
    if (m_descriptor.isOpen())
        return Outcome::held;

    const auto path = lockFile();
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
    // A holder whose folder was deleted locks a file no longer here: its socket tells of it.
    const auto listening = listenForHandOvers();
    if (!listening || *listening == Outcome::heldElsewhere)
        return listening;
    m_descriptor = std::move(file);
    return Outcome::held;
}

platform::Result<SingleInstanceLock::Outcome> SingleInstanceLock::listenForHandOvers()
{
    const auto where = handOverAddress(m_supportDir);
    if (!where.file.empty()) {
        const auto folder = where.file.parent_path();
        if (auto made = platform::createDirectories(folder, 0700); !made)
            return made.error();
        struct stat info {};
        if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
            return platform::posixError(EPERM, "Could not use the folder of the single-instance socket", folder);
    }
    const auto bindTo = [&](platform::FileDescriptor& socket) {
        socket = platform::FileDescriptor(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!socket.isOpen())
            return errno;
        return ::bind(socket.get(), reinterpret_cast<const sockaddr*>(&where.address), where.length) == 0 ? 0 : errno;
    };
    platform::FileDescriptor socket;
    int bound = bindTo(socket);
    if (bound == EADDRINUSE) {
        platform::FileDescriptor probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        const bool answered = probe.isOpen() && ::connect(probe.get(), reinterpret_cast<const sockaddr*>(&where.address),
                                                          where.length) == 0;
        if (answered) {
            // Another user's process on the name cannot hand over to us, nor keep us from running:
            // the lock file keeps instances apart.
            return peerUid(probe.get()) == static_cast<long>(::getuid()) ? Outcome::heldElsewhere : Outcome::held;
        }
        // An abstract name is freed with its process: one bound but not listening yet is a holder
        // starting. A file is left by a run that was killed, and we hold the lock.
        if (where.file.empty())
            return Outcome::heldElsewhere;
        ::unlink(where.file.c_str());
        bound = bindTo(socket);
    }
    if (bound != 0)
        return platform::posixError(bound, "Could not take the single-instance socket", where.description);
    if (::listen(socket.get(), 64) != 0)
        return platform::posixError(errno, "Could not listen for hand-overs on", where.description);
    m_socket = std::move(socket);
    m_socketFile = where.file;
    return Outcome::held;
}

platform::Result<platform::FileDescriptor> SingleInstanceLock::connectToHolder(const std::filesystem::path& supportDir)
{
    const auto where = handOverAddress(supportDir);
    const auto refusedUntil = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (true) {
        platform::FileDescriptor connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!connection.isOpen())
            return platform::Error{"posix", errno, "Could not make a socket: " + std::string(std::strerror(errno))};
        if (::connect(connection.get(), reinterpret_cast<const sockaddr*>(&where.address), where.length) == 0)
            return connection;
        const int error = errno;
        // The holder takes its lock a moment before it listens.
        if ((error != ECONNREFUSED && error != ENOENT) || std::chrono::steady_clock::now() > refusedUntil)
            return platform::Error{"posix", error, "Could not reach the running instance (socket " + where.description +
                                                       "): " + std::strerror(error)};
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace tarnwick::app

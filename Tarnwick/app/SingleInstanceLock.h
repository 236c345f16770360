#pragma once

// Keeps a second interactive instance of the production copy from starting, and gives the first
// one the socket that second launches hand over to. Two locks, both held for the life of the
// process: an exclusive flock on "production.lock" in the support folder, and the hand-over
// socket, named after that file's path, so deleting the folder cannot free it. The socket is a
// file in the user's runtime folder, where no other user can take its name; without a usable
// runtime folder it is an abstract socket named after the user, and when another user holds that
// name the lock file alone keeps instances apart (later launches then cannot hand over).
// Connections to the socket wait in its backlog until the application reads them.
#include "platform/core/Result.h"
#include "platform/files/FileDescriptor.h"

#include <filesystem>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>

namespace tarnwick::app {

class SingleInstanceLock
{
public:
    enum class Outcome
    {
        held,          // this object holds the lock
        heldElsewhere, // another process does: hand over to it
    };

    explicit SingleInstanceLock(std::filesystem::path supportDir);
    // Removes the socket's file while still holding the lock.
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // Creates the support folder (0700) when missing. Any failure other than another holder (a
    // folder or lock file that cannot be made or opened) is an error naming what and where.
    platform::Result<Outcome> acquire();
    bool isHeld() const { return m_descriptor.isOpen(); }
    // The listening hand-over socket while held, else -1. Stays owned by the lock.
    int handOverSocket() const { return m_socket.get(); }

    struct HandOverAddress
    {
        sockaddr_un address{};
        socklen_t length = 0;
        std::filesystem::path file; // the socket's file, or empty for an abstract socket
        std::string description;    // the file's path, or "@" and the abstract name
    };
    // Where the holder of the lock in `supportDir` listens, for the runtime folder in
    // $XDG_RUNTIME_DIR when that is a private folder of this user.
    static HandOverAddress handOverAddress(const std::filesystem::path& supportDir);
    // A connection to the hand-over socket of the holder of the lock in `supportDir`. A refusal
    // is retried for a second: the holder binds the name a moment before it listens.
    static platform::Result<platform::FileDescriptor> connectToHolder(const std::filesystem::path& supportDir);
    // The uid of the process at the other end of a connected Unix socket, or -1.
    static long peerUid(int connection);

    std::filesystem::path lockFile() const { return m_supportDir / "production.lock"; }

private:
    // Binds and listens on the hand-over socket, into m_socket; heldElsewhere when a process of
    // this user listens there already. m_socket stays closed when another user holds the name.
    platform::Result<Outcome> listenForHandOvers();

    std::filesystem::path m_supportDir;
    platform::FileDescriptor m_descriptor;
    platform::FileDescriptor m_socket;
    std::filesystem::path m_socketFile; // empty for an abstract socket
};

} // namespace tarnwick::app

#pragma once

// Keeps a second interactive instance of the production copy from starting, and gives the first
// one the socket that second launches hand over to. Two locks, both held for the life of the
// process: an exclusive flock on "production.lock" in the support folder, and an abstract Unix
// socket whose name comes from the user and that file's path, so deleting the folder cannot free
// it. Connections to the socket wait in its backlog until the application reads them.
#include "platform/core/Result.h"
#include "platform/files/FileDescriptor.h"

#include <filesystem>
#include <string>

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
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // Creates the support folder (0700) when missing. Any failure other than another holder (a
    // folder or lock file that cannot be made or opened) is an error naming what and where.
    platform::Result<Outcome> acquire();
    bool isHeld() const { return m_descriptor.isOpen(); }
    // The listening hand-over socket while held, else -1. Stays owned by the lock.
    int handOverSocket() const { return m_socket.get(); }

    // The abstract socket name (without the leading NUL) for the lock in `supportDir`.
    static std::string handOverName(const std::filesystem::path& supportDir);
    // A connection to the hand-over socket of the holder of the lock in `supportDir`. A refusal
    // is retried for a second: the holder binds the name a moment before it listens.
    static platform::Result<platform::FileDescriptor> connectToHolder(const std::filesystem::path& supportDir);

    std::filesystem::path lockFile() const { return m_supportDir / "production.lock"; }

private:
    std::filesystem::path m_supportDir;
    platform::FileDescriptor m_descriptor;
    platform::FileDescriptor m_socket;
};

} // namespace tarnwick::app

#include "app/SingleInstanceLock.h"

#include "platform/files/FileIO.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tarnwick::app {

SingleInstanceLock::SingleInstanceLock(std::filesystem::path supportDir) : m_supportDir(std::move(supportDir)) {}

SingleInstanceLock::~SingleInstanceLock()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool SingleInstanceLock::acquire()
{
    if (m_descriptor >= 0)
        return true;
    if (!platform::createDirectories(m_supportDir, 0700))
        return false;
    const auto path = m_supportDir / "production.lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        ::close(fd);
        return false;
    }
    m_descriptor = fd;
    return true;
}

} // namespace tarnwick::app

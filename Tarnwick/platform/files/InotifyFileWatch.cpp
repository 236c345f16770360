#include "platform/files/InotifyFileWatch.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace tarnwick::platform {
namespace {

constexpr std::uint32_t folderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE |
                                       IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

} // namespace

InotifyFileWatch::InotifyFileWatch(std::filesystem::path file)
    : m_file(std::move(file)), m_inotify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    arm();
}

bool InotifyFileWatch::arm()
{
    if (!m_inotify.isOpen())
        return false;
    if (m_watch >= 0) {
        ::inotify_rm_watch(m_inotify.get(), m_watch);
        m_watch = -1;
    }
    auto folder = m_file.parent_path();
    auto name = m_file.filename().string();
    m_atFolder = true;
    while (!folder.empty()) {
        const int watch = ::inotify_add_watch(m_inotify.get(), folder.c_str(), folderEvents);
        if (watch >= 0) {
            m_watch = watch;
            m_awaited = name;
            return true;
        }
        if (errno != ENOENT && errno != ENOTDIR)
            return false;
        if (folder == folder.root_path())
            return false;
        name = folder.filename().string();
        folder = folder.parent_path();
        m_atFolder = false;
    }
    return false;
}

bool InotifyFileWatch::takeChange()
{
    if (m_watch < 0 && !arm())
        return true;
    bool rearm = false;
    alignas(inotify_event) std::array<char, 4096> buffer;
    for (;;) {
        const auto length = ::read(m_inotify.get(), buffer.data(), buffer.size());
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            break;
        for (ssize_t at = 0; at < length;) {
            inotify_event event;
            std::memcpy(&event, buffer.data() + at, sizeof event);
            const char* name = buffer.data() + at + sizeof event;
            at += ssize_t(sizeof event + event.len);
            if (event.mask & IN_Q_OVERFLOW) {
                m_changed = rearm = true;
                continue;
            }
            if (event.wd != m_watch)
                continue; // a watch already replaced
            if (event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
                m_changed = rearm = true; // the watched folder itself went
                continue;
            }
            if (event.len == 0 || m_awaited != name)
                continue;
            m_changed = true;
            // A folder on the way appeared or went: watch from where the way now ends.
            if (!m_atFolder)
                rearm = true;
        }
    }
    if (rearm)
        arm();
    const bool changed = m_changed || m_watch < 0;
    m_changed = false;
    return changed;
}

} // namespace tarnwick::platform

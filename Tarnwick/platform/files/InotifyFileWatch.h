#pragma once

// FileWatch over inotify: watches the file's folder for changes to that one name, or, while the
// folder is missing, the nearest folder above it that exists for the next name on the way. The
// kernel queues the events; takeChange() reads them without waiting, so no thread or timer is
// needed. When no watch can be set (no inotify, the watch limit reached), every call says the
// file may have changed.
#include "platform/files/FileDescriptor.h"
#include "platform/files/FileWatch.h"

#include <filesystem>
#include <string>

namespace tarnwick::platform {

class InotifyFileWatch final : public FileWatch
{
public:
    explicit InotifyFileWatch(std::filesystem::path file);

    bool takeChange() override;

private:
    // Watches the deepest existing folder on the way to the file; false when none can be watched.
    bool arm();

    std::filesystem::path m_file;
    FileDescriptor m_inotify;
    int m_watch = -1;
    std::string m_awaited;   // the name in the watched folder whose events matter
    bool m_atFolder = false; // the watched folder is the file's own
    bool m_changed = true;
};

} // namespace tarnwick::platform

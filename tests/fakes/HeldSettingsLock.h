#pragma once

// The settings lock held as another process holds it (an open file description of its own), and a
// fake clock for the store's waits on it: each pause moves it on at once and is summed in `waited`.
#include "platform/defaults/JsonFileUserDefaults.h"
#include "platform/files/FileDescriptor.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>

namespace tarnwick::testing {

class HeldSettingsLock
{
public:
    explicit HeldSettingsLock(const std::filesystem::path& defaultsFile)
    {
        std::error_code error;
        std::filesystem::create_directories(defaultsFile.parent_path(), error);
        m_fd = platform::FileDescriptor(
            ::open((defaultsFile.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        m_holds = m_fd.isOpen() && ::flock(m_fd.get(), LOCK_EX | LOCK_NB) == 0;
    }

    bool holds() const { return m_holds; }

private:
    platform::FileDescriptor m_fd;
    bool m_holds = false;
};

struct CountedLockWaits
{
    std::chrono::steady_clock::time_point now{};
    std::chrono::steady_clock::duration waited{};

    platform::LockWaiting waiting()
    {
        return {.now = [this] { return now; },
                .pause =
                    [this](std::chrono::steady_clock::duration length) {
                        now += length;
                        waited += length;
                    }};
    }
};

} // namespace tarnwick::testing

#pragma once

// Keeps a second interactive instance of the production copy from starting: an exclusive flock
// on "production.lock" in the support folder, held for the life of the process.
#include <filesystem>

namespace tarnwick::app {

class SingleInstanceLock
{
public:
    explicit SingleInstanceLock(std::filesystem::path supportDir);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // True when this object holds the lock afterwards. Creates the support folder (0700) when
    // missing; any failure (another holder, an unopenable file) is false.
    bool acquire();
    bool isHeld() const { return m_descriptor >= 0; }

private:
    std::filesystem::path m_supportDir;
    int m_descriptor = -1;
};

} // namespace tarnwick::app

#pragma once

// Tells when other windows wholly cover one of ours, so that it draws nothing nobody sees. Owned
// by the application delegate; main thread.
#include <cstdint>
#include <functional>

namespace tarnwick::platform {

class WindowCoverage
{
public:
    virtual ~WindowCoverage() = default;

    // Follows the window (its native id) from now on: `changed` runs with true when it becomes
    // wholly covered and with false when part of it shows again.
    virtual void watch(std::uintptr_t window, std::function<void(bool covered)> changed) = 0;
    // Stops following it; called before the native window goes.
    virtual void forget(std::uintptr_t window) = 0;
};

} // namespace tarnwick::platform

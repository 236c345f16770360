#pragma once

// Tells when the computer has woken from sleep. Owned by the application delegate; the handler
// runs on the main thread. Where the system cannot say, it never fires.
#include <functional>

namespace tarnwick::platform {

class SystemWake
{
public:
    virtual ~SystemWake() = default;

    virtual void start(std::function<void()> onWake) = 0;
    virtual void stop() = 0;
};

} // namespace tarnwick::platform

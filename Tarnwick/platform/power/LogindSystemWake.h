#pragma once

// System wake as logind's PrepareForSleep(false) on the system bus. Without a system bus or
// logind it never fires. Create on the thread that runs the Qt event loop.
#include "platform/power/SystemWake.h"

#include <memory>

namespace tarnwick::platform {

class LogindSystemWake final : public SystemWake
{
public:
    LogindSystemWake();
    ~LogindSystemWake() override;
    LogindSystemWake(const LogindSystemWake&) = delete;
    LogindSystemWake& operator=(const LogindSystemWake&) = delete;

    void start(std::function<void()> onWake) override;
    void stop() override;

private:
    class Receiver;
    std::unique_ptr<Receiver> m_receiver;
};

} // namespace tarnwick::platform

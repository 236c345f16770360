#pragma once

// A wake from sleep that tests trigger by hand.
#include "platform/power/SystemWake.h"

#include <utility>

namespace tarnwick::testing {

class FakeSystemWake final : public platform::SystemWake
{
public:
    void start(std::function<void()> onWake) override
    {
        m_onWake = std::move(onWake);
        listening = true;
    }
    void stop() override { listening = false; }

    void wake()
    {
        if (listening && m_onWake)
            m_onWake();
    }

    bool listening = false;

private:
    std::function<void()> m_onWake;
};

} // namespace tarnwick::testing

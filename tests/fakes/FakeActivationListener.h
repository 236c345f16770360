#pragma once

// Activation requests that tests send by hand.
#include "platform/activation/ActivationListener.h"

#include <utility>

namespace tarnwick::testing {

class FakeActivationListener final : public platform::ActivationListener
{
public:
    void start(Handler handler) override
    {
        m_handler = std::move(handler);
        listening = true;
    }
    void stop() override { listening = false; }

    // Delivers a request as the bus would, only while listening.
    void request(const std::optional<std::string>& action)
    {
        if (listening && m_handler)
            m_handler(action);
    }

    bool listening = false;

private:
    Handler m_handler;
};

} // namespace tarnwick::testing

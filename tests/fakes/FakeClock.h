#pragma once

// A clock that stands still until a test moves it; wall time and steady time move together.
#include "platform/clock/Clock.h"

#include <chrono>

namespace tarnwick::testing {

class FakeClock final : public platform::Clock
{
public:
    explicit FakeClock(platform::Date start = platform::Date::fromSinceReference(700000000)) : m_now(start) {}

    platform::Date now() const override { return m_now; }
    std::chrono::steady_clock::time_point steadyNow() const override { return m_steady; }

    void advance(double seconds)
    {
        m_now = m_now.adding(seconds);
        m_steady +=
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    }

private:
    platform::Date m_now;
    std::chrono::steady_clock::time_point m_steady{};
};

} // namespace tarnwick::testing

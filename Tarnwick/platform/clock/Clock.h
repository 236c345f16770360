#pragma once

// Wall time and a steady clock; the system clock in the app, a fake in tests.
#include "platform/clock/Date.h"

#include <chrono>

namespace tarnwick::platform {

class Clock
{
public:
    virtual ~Clock() = default;
    virtual Date now() const = 0;
    virtual std::chrono::steady_clock::time_point steadyNow() const = 0;
};

class SystemClock final : public Clock
{
public:
    Date now() const override;
    std::chrono::steady_clock::time_point steadyNow() const override { return std::chrono::steady_clock::now(); }
};

} // namespace tarnwick::platform

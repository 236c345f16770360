#pragma once

// The executor of the thread that owns the UI and model state; it can also run jobs later.
#include "platform/dispatch/Executor.h"

#include <chrono>

namespace tarnwick::platform {

class MainExecutor : public Executor
{
public:
    // Runs `job` once `delay` has passed on the steady clock; never earlier, and never inside this call.
    virtual void postAfter(std::chrono::milliseconds delay, Job job) = 0;
};

} // namespace tarnwick::platform

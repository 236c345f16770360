#pragma once

// Somewhere jobs run: the main thread's loop, a serial queue or the pool of blocking jobs.
#include <functional>

namespace tarnwick::platform {

class Executor
{
public:
    using Job = std::function<void()>;

    virtual ~Executor() = default;

    // Safe from any thread. A job that throws is caught and dropped where it runs.
    virtual void post(Job job) = 0;
};

} // namespace tarnwick::platform

#pragma once

// Runs one job on behalf of an executor: exceptions stop here, so a throwing job never
// ends a worker thread or crosses into the event loop.
#include <functional>

namespace tarnwick::platform {

inline void runJob(const std::function<void()>& job) noexcept
{
    try {
        if (job)
            job();
    } catch (...) {
    }
}

} // namespace tarnwick::platform

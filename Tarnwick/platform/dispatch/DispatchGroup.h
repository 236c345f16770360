#pragma once

// Counts jobs in flight and runs blocks once none is left. A cheap handle: copies share one
// count, and the jobs keep it alive, so the creator may drop its handle before they finish.
#include "platform/dispatch/Executor.h"

#include <chrono>
#include <memory>

namespace tarnwick::platform {

class DispatchGroup
{
public:
    using Job = Executor::Job;

    DispatchGroup();

    void enter();
    // Each leave() matches one enter(); the last one posts the waiting notify blocks.
    void leave();
    // Enters, posts `job` on `on`, and leaves when it returns or throws.
    void run(Executor& on, Job job);
    // Posts `block` on `target` once no job is in flight; at once when none is. `target` must
    // outlive the group's jobs.
    void notify(Executor& target, Job block);
    // Blocks the caller until no job is in flight; false when `timeout` passed first.
    bool wait(std::chrono::milliseconds timeout);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace tarnwick::platform

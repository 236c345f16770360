#include "platform/dispatch/DispatchGroup.h"

#include "platform/dispatch/RunJob.h"

#include <cassert>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

namespace tarnwick::platform {

struct DispatchGroup::State
{
    std::mutex mutex;
    std::condition_variable idle;
    std::size_t inFlight = 0;
    std::vector<std::pair<Executor*, Job>> waiting;

    void leave()
    {
        std::vector<std::pair<Executor*, Job>> ready;
        {
            std::lock_guard lock(mutex);
            assert(inFlight > 0 && "leave() without enter()");
            if (inFlight == 0 || --inFlight > 0)
                return;
            ready.swap(waiting);
            idle.notify_all();
        }
        // Posted outside the lock: a target's own lock is never taken inside ours.
        for (auto& [target, block] : ready)
            target->post(std::move(block));
    }
};

DispatchGroup::DispatchGroup() : m_state(std::make_shared<State>()) {}

void DispatchGroup::enter()
{
    std::lock_guard lock(m_state->mutex);
    ++m_state->inFlight;
}

void DispatchGroup::leave()
{
    m_state->leave();
}

void DispatchGroup::run(Executor& on, Job job)
{
    enter();
    on.post([state = m_state, job = std::move(job)] {
        runJob(job);
        state->leave();
    });
}

void DispatchGroup::notify(Executor& target, Job block)
{
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->inFlight > 0) {
            m_state->waiting.emplace_back(&target, std::move(block));
            return;
        }
    }
    target.post(std::move(block));
}

bool DispatchGroup::wait(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_state->mutex);
    return m_state->idle.wait_for(lock, timeout, [this] { return m_state->inFlight == 0; });
}

} // namespace tarnwick::platform

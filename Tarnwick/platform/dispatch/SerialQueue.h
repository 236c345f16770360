#pragma once

// A serial queue: one worker thread runs jobs one at a time, in the order posted; the thread
// starts with a job and ends after resting idle, or, for work that comes back on a timer, stays
// once started. Its owner destroys it; the destructor runs every job already queued (and any they
// post), then joins.
#include "platform/dispatch/ThreadPool.h"

#include <string>

namespace tarnwick::platform {

class SerialQueue final : public Executor
{
public:
    enum class Idle { endThread, keepThread };

    explicit SerialQueue(std::string label, Idle idle = Idle::endThread)
        : m_worker(std::move(label), 1, ThreadPool::defaultIdleTime, idle == Idle::keepThread ? 1 : 0)
    {
    }

    void post(Job job) override { m_worker.post(std::move(job)); }

    // Runs `job` on the queue after the jobs posted before it and returns when it is done.
    // Called from a job of this queue, it runs `job` at once instead of waiting for itself.
    void sync(const Job& job);

    const std::string& label() const { return m_worker.label(); }
    bool isCurrent() const { return m_worker.isWorkerThread(); }

private:
    ThreadPool m_worker;
};

} // namespace tarnwick::platform

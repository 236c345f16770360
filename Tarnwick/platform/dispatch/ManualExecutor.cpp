#include "platform/dispatch/ManualExecutor.h"

#include "platform/dispatch/RunJob.h"

#include <algorithm>

namespace tarnwick::platform {

void ManualExecutor::post(Job job)
{
    schedule({}, std::move(job));
}

void ManualExecutor::postAfter(std::chrono::milliseconds delay, Job job)
{
    // Capped well inside the range of the clock's nanoseconds.
    constexpr std::chrono::milliseconds longest = std::chrono::hours(24 * 365 * 100);
    schedule(std::clamp(delay, std::chrono::milliseconds::zero(), longest), std::move(job));
}

void ManualExecutor::schedule(std::chrono::steady_clock::duration delay, Job job)
{
    // Notified under the lock: once the owner sees the job it may destroy us, so this call
    // must not touch the executor after unlocking.
    std::lock_guard lock(m_mutex);
    m_jobs.emplace(std::pair(nowLocked() + delay, m_nextSequence++), std::move(job));
    m_changed.notify_all();
}

bool ManualExecutor::runOne()
{
    Job job;
    {
        std::lock_guard lock(m_mutex);
        const auto first = m_jobs.begin();
        if (first == m_jobs.end() || first->first.first > nowLocked())
            return false;
        job = std::move(first->second);
        m_jobs.erase(first);
    }
    runJob(job);
    return true;
}

std::size_t ManualExecutor::drain()
{
    std::size_t count = 0;
    while (runOne())
        ++count;
    return count;
}

bool ManualExecutor::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (done())
            return true;
        if (runOne())
            continue;
        std::unique_lock lock(m_mutex);
        for (;;) {
            const auto now = nowLocked();
            if (!m_jobs.empty() && m_jobs.begin()->first.first <= now)
                break;
            if (std::chrono::steady_clock::now() >= deadline) {
                lock.unlock();
                return done();
            }
            auto wakeAt = deadline;
            if (!m_jobs.empty())
                wakeAt = std::min(wakeAt, m_jobs.begin()->first.first - m_shift);
            m_changed.wait_until(lock, wakeAt);
        }
    }
}

void ManualExecutor::advance(std::chrono::steady_clock::duration by)
{
    std::lock_guard lock(m_mutex);
    m_shift += by;
    m_changed.notify_all();
}

} // namespace tarnwick::platform

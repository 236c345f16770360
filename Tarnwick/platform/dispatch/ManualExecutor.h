#pragma once

// The main executor of tests and command-line modes: any thread posts, the owning thread runs
// the jobs by hand. Delayed jobs fall due against the steady clock plus a shift set by advance().
// Jobs still queued when it is destroyed are dropped.
#include "platform/dispatch/MainExecutor.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

namespace tarnwick::platform {

class ManualExecutor final : public MainExecutor
{
public:
    void post(Job job) override;
    void postAfter(std::chrono::milliseconds delay, Job job) override;

    // Runs the job that fell due first (posted jobs in order); false when none is due.
    bool runOne();
    // Runs due jobs, including those they post, until none is due; returns how many ran.
    std::size_t drain();
    // Runs due jobs and waits for more, from any thread, until `done` holds (checked before
    // and after each job); false when `timeout` passed first.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    // Moves this executor's clock forward, so delayed jobs fall due without sleeping.
    void advance(std::chrono::steady_clock::duration by);

private:
    using TimePoint = std::chrono::steady_clock::time_point;

    TimePoint nowLocked() const { return std::chrono::steady_clock::now() + m_shift; }
    void schedule(std::chrono::steady_clock::duration delay, Job job);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    // Keyed by due time, then by posting order.
    std::map<std::pair<TimePoint, std::uint64_t>, Job> m_jobs;
    std::uint64_t m_nextSequence = 0;
    std::chrono::steady_clock::duration m_shift{};
};

} // namespace tarnwick::platform

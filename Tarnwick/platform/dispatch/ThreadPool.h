#pragma once

// A bounded set of worker threads for blocking jobs: jobs start in the order posted and run
// side by side. The threads start with the pool, or, given an idle time, only when jobs need them,
// each ending after resting that long without a job, so that an idle pool holds none; or, with
// kept threads, only those: the first ones started stay, resting without a timer, so that work
// that comes back (a timer's tick) finds a thread and starts none. The destructor runs every job
// already queued (and any they post), then joins.
#include "platform/dispatch/Executor.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace tarnwick::platform {

class ThreadPool final : public Executor
{
public:
    // How long a thread of a pool that starts threads on demand rests before it ends.
    static constexpr std::chrono::milliseconds defaultIdleTime{5000};

    // `label` names the threads for debuggers (its last dot-separated part, cut to 15 bytes). At
    // most `threadCount` threads run. Without `idleTime` they all start here (failing as thread
    // creation fails) and stay; with it, post() starts them (and fails when there is none and
    // none can be started), and the first `keptThreads` of them stay once started.
    ThreadPool(std::string label, std::size_t threadCount,
               std::optional<std::chrono::milliseconds> idleTime = std::nullopt, std::size_t keptThreads = 0);
    ~ThreadPool() override;
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    void post(Job job) override;

    const std::string& label() const { return m_label; }
    bool isWorkerThread() const;
    // Threads running now (busy or resting).
    std::size_t threadCount() const;

private:
    struct Worker
    {
        std::thread thread;
        std::thread::id id;
        bool kept = false; // rests without a timer and ends only with the pool
        bool finished = false;
    };

    void work(Worker& self);
    // Starts one more thread; the lock is held.
    void startWorker();
    // Joins the threads that have ended.
    void joinFinished();

    const std::string m_label;
    const std::size_t m_maxThreads;
    const std::optional<std::chrono::milliseconds> m_idleTime;
    const std::size_t m_keptThreads;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    std::size_t m_resting = 0; // threads waiting for a job
    std::list<Worker> m_workers;
};

} // namespace tarnwick::platform

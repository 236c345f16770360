#pragma once

// A fixed set of worker threads for blocking jobs: jobs start in the order posted and run
// side by side. The destructor runs every job already queued (and any they post), then joins.
#include "platform/dispatch/Executor.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tarnwick::platform {

class ThreadPool final : public Executor
{
public:
    // `label` names the threads for debuggers (its last dot-separated part, cut to 15 bytes).
    ThreadPool(std::string label, std::size_t threadCount);
    ~ThreadPool() override;
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    void post(Job job) override;

    const std::string& label() const { return m_label; }
    bool isWorkerThread() const;

private:
    void work();

    const std::string m_label;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};

} // namespace tarnwick::platform

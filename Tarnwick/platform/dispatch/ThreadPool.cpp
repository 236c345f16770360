#include "platform/dispatch/ThreadPool.h"

#include "platform/dispatch/RunJob.h"

#include <algorithm>
#include <pthread.h>

namespace tarnwick::platform {
namespace {

// Linux thread names hold 15 bytes; the label's last part ("sync" of "com.quillmoor.tarnwick.sync") says most.
std::string threadName(const std::string& label)
{
    const auto dot = label.rfind('.');
    auto name = dot == std::string::npos ? label : label.substr(dot + 1);
    if (name.size() > 15)
        name.resize(15);
    return name;
}

} // namespace

ThreadPool::ThreadPool(std::string label, std::size_t threadCount, std::optional<std::chrono::milliseconds> idleTime,
                       std::size_t keptThreads)
    : m_label(std::move(label)), m_maxThreads(std::max<std::size_t>(threadCount, 1)), m_idleTime(idleTime),
      m_keptThreads(std::min(keptThreads, m_maxThreads))
{
    if (m_idleTime)
        return;
    try {
        std::lock_guard lock(m_mutex);
        while (m_workers.size() < m_maxThreads)
            startWorker();
    } catch (...) {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (auto& worker : m_workers)
            worker.thread.join();
        throw;
    }
}

ThreadPool::~ThreadPool()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    // Jobs still running may post more, and so start threads: join until none is left.
    for (;;) {
        std::list<Worker> workers;
        {
            std::lock_guard lock(m_mutex);
            workers.swap(m_workers);
        }
        if (workers.empty())
            return;
        for (auto& worker : workers)
            worker.thread.join();
    }
}

void ThreadPool::startWorker()
{
    const auto kept = std::size_t(std::count_if(m_workers.begin(), m_workers.end(), [](const Worker& w) { return w.kept; }));
    Worker& worker = m_workers.emplace_back();
    worker.kept = !m_idleTime || kept < m_keptThreads;
    try {
        worker.thread = std::thread([this, &worker] { work(worker); });
    } catch (...) {
        m_workers.pop_back();
        throw;
    }
}

void ThreadPool::joinFinished()
{
    std::list<Worker> finished;
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_workers.begin(); it != m_workers.end();) {
            const auto next = std::next(it);
            if (it->finished)
                finished.splice(finished.end(), m_workers, it);
            it = next;
        }
    }
    for (auto& worker : finished)
        worker.thread.join();
}

void ThreadPool::post(Job job)
{
    if (m_idleTime)
        joinFinished();
    // Notified under the lock, so a poster never touches a pool its owner has since destroyed.
    std::lock_guard lock(m_mutex);
    if (m_idleTime && m_jobs.size() + 1 > m_resting && m_workers.size() < m_maxThreads) {
        try {
            startWorker();
        } catch (const std::system_error&) {
            // A thread already running takes the job when it is free.
            if (m_workers.empty())
                throw;
        }
    }
    m_jobs.push_back(std::move(job));
    m_wake.notify_one();
}

bool ThreadPool::isWorkerThread() const
{
    const auto self = std::this_thread::get_id();
    std::lock_guard lock(m_mutex);
    return std::any_of(m_workers.begin(), m_workers.end(),
                       [self](const Worker& worker) { return !worker.finished && worker.id == self; });
}

std::size_t ThreadPool::threadCount() const
{
    std::lock_guard lock(m_mutex);
    return std::size_t(std::count_if(m_workers.begin(), m_workers.end(), [](const Worker& w) { return !w.finished; }));
}

void ThreadPool::work(Worker& self)
{
    const auto name = threadName(m_label);
    if (!name.empty())
        ::pthread_setname_np(::pthread_self(), name.c_str());
    std::unique_lock lock(m_mutex);
    self.id = std::this_thread::get_id();
    for (;;) {
        ++m_resting;
        const auto due = [this] { return m_stopping || !m_jobs.empty(); };
        const bool woken =
            self.kept ? (m_wake.wait(lock, due), true) : m_wake.wait_for(lock, *m_idleTime, due);
        --m_resting;
        if (m_jobs.empty()) {
            if (!woken || m_stopping) {
                self.finished = true;
                return;
            }
            continue;
        }
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        lock.unlock();
        runJob(job);
        lock.lock();
    }
}

} // namespace tarnwick::platform

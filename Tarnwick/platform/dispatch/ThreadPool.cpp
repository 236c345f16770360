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

ThreadPool::ThreadPool(std::string label, std::size_t threadCount) : m_label(std::move(label))
{
    const auto count = std::max<std::size_t>(threadCount, 1);
    m_workers.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        m_workers.emplace_back([this] { work(); });
}

ThreadPool::~ThreadPool()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (auto& worker : m_workers)
        worker.join();
}

void ThreadPool::post(Job job)
{
    // Notified under the lock, so a poster never touches a pool its owner has since destroyed.
    std::lock_guard lock(m_mutex);
    m_jobs.push_back(std::move(job));
    m_wake.notify_one();
}

bool ThreadPool::isWorkerThread() const
{
    const auto self = std::this_thread::get_id();
    return std::any_of(m_workers.begin(), m_workers.end(),
                       [self](const std::thread& worker) { return worker.get_id() == self; });
}

void ThreadPool::work()
{
    const auto name = threadName(m_label);
    if (!name.empty())
        ::pthread_setname_np(::pthread_self(), name.c_str());
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        runJob(job);
    }
}

} // namespace tarnwick::platform

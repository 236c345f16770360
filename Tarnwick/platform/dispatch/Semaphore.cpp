#include "platform/dispatch/Semaphore.h"

namespace tarnwick::platform {

void Semaphore::signal()
{
    // Notifying under the lock keeps a waiter from returning, and perhaps destroying us, mid-call.
    std::lock_guard lock(m_mutex);
    ++m_count;
    m_signalled.notify_one();
}

bool Semaphore::wait(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock(m_mutex);
    if (!m_signalled.wait_until(lock, deadline, [this] { return m_count > 0; }))
        return false;
    --m_count;
    return true;
}

void Semaphore::wait()
{
    std::unique_lock lock(m_mutex);
    m_signalled.wait(lock, [this] { return m_count > 0; });
    --m_count;
}

} // namespace tarnwick::platform

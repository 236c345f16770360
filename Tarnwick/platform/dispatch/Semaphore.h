#pragma once

// A counting semaphore whose waits take a deadline on the steady clock. Shared with callback
// threads that may signal after the waiter gave up, it must be owned jointly (std::shared_ptr).
// (libstdc++ 12's std::counting_semaphore can lose wake-ups, so we keep our own.)
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace tarnwick::platform {

class Semaphore
{
public:
    explicit Semaphore(std::size_t initial = 0) : m_count(initial) {}
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void signal();
    // Takes one signal; false when none came before `deadline`.
    bool wait(std::chrono::steady_clock::time_point deadline);
    void wait();

private:
    std::mutex m_mutex;
    std::condition_variable m_signalled;
    std::size_t m_count;
};

} // namespace tarnwick::platform

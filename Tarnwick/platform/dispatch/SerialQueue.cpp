#include "platform/dispatch/SerialQueue.h"

#include "platform/dispatch/RunJob.h"
#include "platform/dispatch/Semaphore.h"

#include <memory>

namespace tarnwick::platform {

void SerialQueue::sync(const Job& job)
{
    if (isCurrent()) {
        runJob(job);
        return;
    }
    auto done = std::make_shared<Semaphore>();
    m_worker.post([&job, done] {
        runJob(job);
        done->signal();
    });
    done->wait();
}

} // namespace tarnwick::platform

#include "ui/MainQueue.h"

#include "ui/engine/ScheduledJobs.h"

#include <cmath>

namespace tarnwick::ui {

void MainQueue::after(double seconds, std::function<void()> job) const
{
    auto jobs = m_jobs.lock();
    if (!jobs || !job)
        return;
    const double delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    jobs->jobs.emplace(jobs->now() + delay, std::move(job));
    if (jobs->added)
        jobs->added();
}

} // namespace tarnwick::ui

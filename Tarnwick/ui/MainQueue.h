#pragma once

// Work for later on the main thread, timed by the scene's clock: a view schedules a job from an
// event handler (a delayed hover check) and its scene runs the job in the first frame at or after
// the due time. Copies share one queue; jobs still pending when the scene goes are dropped.
#include <functional>
#include <memory>

namespace tarnwick::ui {

namespace detail {
struct ScheduledJobs;
}

class MainQueue
{
public:
    // A queue that drops every job, for views built outside a scene.
    MainQueue() = default;
    explicit MainQueue(std::weak_ptr<detail::ScheduledJobs> jobs) : m_jobs(std::move(jobs)) {}

    // Runs the job once `seconds` have passed (a negative or non-finite delay counts as 0);
    // never inside this call. Jobs due at the same time run in the order they were scheduled.
    void after(double seconds, std::function<void()> job) const;

private:
    std::weak_ptr<detail::ScheduledJobs> m_jobs;
};

} // namespace tarnwick::ui

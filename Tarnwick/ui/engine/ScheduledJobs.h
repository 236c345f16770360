#pragma once

// The jobs a scene's main queue holds, by due time in seconds of the scene's clock.
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace tarnwick::ui::detail {

struct ScheduledJobs
{
    std::function<double()> now;
    std::function<void()> added; // tells the scene a frame may now be due earlier
    std::multimap<double, std::function<void()>> jobs;

    std::optional<double> nextDue() const
    {
        if (jobs.empty())
            return std::nullopt;
        return jobs.begin()->first;
    }

    // Removes the jobs due at `time` and returns them in order.
    std::vector<std::function<void()>> takeDue(double time)
    {
        std::vector<std::function<void()>> due;
        auto end = jobs.upper_bound(time);
        for (auto it = jobs.begin(); it != end; ++it)
            due.push_back(std::move(it->second));
        jobs.erase(jobs.begin(), end);
        return due;
    }
};

} // namespace tarnwick::ui::detail

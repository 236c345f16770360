#pragma once

// What the app model uses of the live limits: the usage coordinator and its deals engine.
// Called on the main thread only.
#include "limits/DealEvent.h"
#include "limits/LimitsState.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace tarnwick::app {

class LimitsService
{
public:
    using Completion = std::function<void(const limits::LimitsState&)>;

    virtual ~LimitsService() = default;

    virtual const limits::LimitsState& state() const = 0;
    // The completion runs on the main thread: at once when the coordinator answers without
    // fetching, otherwise later.
    virtual void refresh(bool force, Completion completion) = 0;
    // The completion always runs later, on the main thread.
    virtual void refreshClaudeFast(Completion completion) = 0;
    // The deals journal's events, newest first, and how many are under seven days old.
    virtual std::vector<limits::DealEvent> dealEvents() const = 0;
    virtual std::size_t recentDealCount() const = 0;
};

} // namespace tarnwick::app

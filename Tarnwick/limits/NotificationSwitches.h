#pragma once

// The user's three notification switches, read by the notification manager on the coordinator's
// watcher pass; the application's settings answer them. Reads may come from any thread.
namespace tarnwick::limits {

class NotificationSwitches
{
public:
    virtual ~NotificationSwitches() = default;

    virtual bool notifyThresholds() const = 0;
    virtual bool notifyResets() const = 0;
    virtual bool notifyDeals() const = 0;
};

} // namespace tarnwick::limits

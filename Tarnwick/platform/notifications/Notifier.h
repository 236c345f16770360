#pragma once

// Hands notifications to the desktop. Callable from any thread; it never blocks its caller and
// reports nothing back: a notification the desktop does not take is dropped.
#include "platform/notifications/Notification.h"

namespace tarnwick::platform {

class Notifier
{
public:
    virtual ~Notifier() = default;

    virtual void deliver(Notification notification) = 0;
};

} // namespace tarnwick::platform

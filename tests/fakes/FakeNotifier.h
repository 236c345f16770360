#pragma once

// Records every notification it is given; a hook can hold a delivery (to slow a caller down).
#include "platform/notifications/Notifier.h"

#include <functional>
#include <mutex>
#include <vector>

namespace tarnwick::testing {

class FakeNotifier final : public platform::Notifier
{
public:
    void deliver(platform::Notification notification) override
    {
        if (onDeliver)
            onDeliver(notification);
        std::lock_guard lock(m_mutex);
        m_delivered.push_back(std::move(notification));
    }

    std::vector<platform::Notification> delivered() const
    {
        std::lock_guard lock(m_mutex);
        return m_delivered;
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_delivered.clear();
    }

    // Runs on the delivering thread before the notification is recorded. Set before use.
    std::function<void(const platform::Notification&)> onDeliver;

private:
    mutable std::mutex m_mutex;
    std::vector<platform::Notification> m_delivered;
};

} // namespace tarnwick::testing

#pragma once

// Records what would be advertised; nothing reaches the network. An advertisement counts as
// registered under its own name unless a test sets a reason it is not.
#include "platform/discovery/ServiceAdvertiser.h"

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace tarnwick::testing {

class FakeServiceAdvertiser final : public platform::ServiceAdvertiser
{
public:
    struct Advertisement
    {
        std::string name;
        std::string type;
        std::uint16_t port = 0;

        bool operator==(const Advertisement&) const = default;
    };

    void advertise(const std::string& name, const std::string& type, std::uint16_t port) override
    {
        {
            const std::lock_guard lock(m_mutex);
            m_current = Advertisement{name, type, port};
            m_history.push_back(*m_current);
        }
        changed();
    }

    void withdraw() override
    {
        {
            const std::lock_guard lock(m_mutex);
            m_current.reset();
        }
        changed();
    }

    Status status() const override
    {
        const std::lock_guard lock(m_mutex);
        if (!m_current)
            return {false, {}, "not advertised"};
        if (m_failure)
            return {false, {}, *m_failure};
        return {true, m_current->name, {}};
    }
    void setStatusHandler(std::function<void()> handler) override
    {
        const std::lock_guard lock(m_mutex);
        m_handler = std::move(handler);
    }
    // Makes the advertisement fail with `reason` (none: it registers), as the daemon would report.
    void fail(std::optional<std::string> reason)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_failure = std::move(reason);
        }
        changed();
    }

    // What is advertised now, and every advertise() so far.
    std::optional<Advertisement> current() const
    {
        const std::lock_guard lock(m_mutex);
        return m_current;
    }
    std::vector<Advertisement> history() const
    {
        const std::lock_guard lock(m_mutex);
        return m_history;
    }

private:
    void changed()
    {
        std::function<void()> handler;
        {
            const std::lock_guard lock(m_mutex);
            handler = m_handler;
        }
        if (handler)
            handler();
    }

    mutable std::mutex m_mutex;
    std::optional<std::string> m_failure;
    std::function<void()> m_handler;
    std::optional<Advertisement> m_current;
    std::vector<Advertisement> m_history;
};

} // namespace tarnwick::testing

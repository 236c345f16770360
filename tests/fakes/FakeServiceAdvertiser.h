#pragma once

// Records what would be advertised; nothing reaches the network.
#include "platform/discovery/ServiceAdvertiser.h"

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
        const std::lock_guard lock(m_mutex);
        m_current = Advertisement{name, type, port};
        m_history.push_back(*m_current);
    }

    void withdraw() override
    {
        const std::lock_guard lock(m_mutex);
        m_current.reset();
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
    mutable std::mutex m_mutex;
    std::optional<Advertisement> m_current;
    std::vector<Advertisement> m_history;
};

} // namespace tarnwick::testing

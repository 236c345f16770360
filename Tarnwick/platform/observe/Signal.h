#pragma once

// A synchronous signal: connected slots run in connection order on the emitting thread.
// A Connection disconnects when destroyed; it may outlive the signal.
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace tarnwick::platform {

class Connection
{
public:
    Connection() = default;
    explicit Connection(std::function<void()> disconnect) : m_disconnect(std::move(disconnect)) {}
    Connection(Connection&& other) noexcept : m_disconnect(std::exchange(other.m_disconnect, nullptr)) {}
    Connection& operator=(Connection&& other) noexcept
    {
        if (this != &other) {
            disconnect();
            m_disconnect = std::exchange(other.m_disconnect, nullptr);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { disconnect(); }

    void disconnect()
    {
        if (auto d = std::exchange(m_disconnect, nullptr))
            d();
    }

private:
    std::function<void()> m_disconnect;
};

template <class... Args>
class Signal
{
public:
    using Slot = std::function<void(const Args&...)>;

    [[nodiscard]] Connection connect(Slot slot)
    {
        std::lock_guard lock(m_state->mutex);
        const auto id = ++m_state->nextId;
        m_state->slots.emplace_back(id, std::make_shared<Slot>(std::move(slot)));
        return Connection([weak = std::weak_ptr<State>(m_state), id] {
            if (auto state = weak.lock()) {
                std::lock_guard lock(state->mutex);
                std::erase_if(state->slots, [id](const auto& entry) { return entry.first == id; });
            }
        });
    }

    // Slots connected or disconnected by a slot take effect from the next emit.
    void emit(const Args&... args) const
    {
        std::vector<std::shared_ptr<Slot>> current;
        {
            std::lock_guard lock(m_state->mutex);
            for (const auto& entry : m_state->slots)
                current.push_back(entry.second);
        }
        for (const auto& slot : current)
            (*slot)(args...);
    }

private:
    struct State
    {
        std::mutex mutex;
        std::vector<std::pair<unsigned long, std::shared_ptr<Slot>>> slots;
        unsigned long nextId = 0;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace tarnwick::platform

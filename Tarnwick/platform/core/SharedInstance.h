#pragma once

// The process-wide instance of T: made on first use, unless start-up code or a test installed
// another. Every instance ever installed stays alive and reachable until the process ends, since
// other threads may still hold a reference to a replaced one, even during exit.
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace tarnwick::platform {

template <class T>
class SharedInstance
{
public:
    template <class Make>
    static T& get(Make&& make)
    {
        auto& state = shared();
        std::call_once(state.once, [&] {
            if (!state.current.load())
                install(make());
        });
        return *state.current.load();
    }

    static void install(std::unique_ptr<T> instance)
    {
        auto& state = shared();
        const std::lock_guard lock(state.mutex);
        state.current = instance.get();
        state.installed.push_back(std::move(instance));
    }

private:
    struct State
    {
        std::atomic<T*> current{nullptr};
        std::once_flag once;
        std::mutex mutex;
        std::vector<std::unique_ptr<T>> installed;
    };

    static State& shared()
    {
        static auto* state = new State; // never destroyed
        return *state;
    }
};

} // namespace tarnwick::platform

#pragma once

// Lets keyring calls in one at a time. Any call may make the keyring show its unlock prompt, and a
// second prompt opened beside a first one, or a prompt withdrawn under the user's hands, breaks
// keyring daemons; so each call runs on a worker thread of its own once the one before it has
// ended, and nothing here ever withdraws a prompt. A caller waits for its turn and its answer at
// most the wait it gives, not counting the time a prompt is open: a person answering one is no
// keyring that does not answer, and the wait starts afresh once the prompt closes. One that stops
// waiting leaves its call running (a prompt it opened stays until the user answers it) and tells
// it so through Call::onAbandon, so it can skip what would follow the prompt. A call that ends with the keyring still locked gives that answer to every
// caller that was already waiting, so one prompt answers them all. Safe from any thread; workers
// still running keep what they use alive after the gate is gone.
#include "platform/core/Result.h"
#include "platform/observe/Signal.h"
#include "platform/secrets/Secrets.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace tarnwick::platform {

class KeyringGate
{
    struct Shared;

public:
    // One call as its job sees it.
    class Call
    {
    public:
        // `stop` runs once the caller stops waiting (at once when it already has), on the caller's
        // thread. One per call; it must not block.
        void onAbandon(std::function<void()> stop);
        bool isAbandoned() const;
        // The keyring shows a prompt for this call, until promptClosed(); callers' waits stand
        // still meanwhile. Calls pair up; reported to onChange() listeners.
        void promptOpened();
        void promptClosed();

    private:
        friend class KeyringGate;
        struct State;
        Call(std::shared_ptr<State> state, std::shared_ptr<Shared> shared)
            : m_state(std::move(state)), m_shared(std::move(shared))
        {
        }
        std::shared_ptr<State> m_state;
        std::shared_ptr<Shared> m_shared;
    };

    using SteadyNow = std::function<std::chrono::steady_clock::time_point()>;

    // `now` measures the callers' waits; a test may drive it (it is read again at least every 50 ms
    // of real time while a caller waits).
    explicit KeyringGate(SteadyNow now = std::chrono::steady_clock::now);

    // Runs `job` once no other call runs, and returns its result; timedOut when the
    // wait ran out first; interactionNotAllowed when a call that ended meanwhile found the keyring locked.
    template <class T> Result<T> run(std::chrono::milliseconds wait, std::function<Result<T>(Call&)> job)
    {
        auto slot = std::make_shared<std::optional<Result<T>>>();
        const auto refused = enter(wait, [job = std::move(job), slot](Call& call) -> std::optional<Error> {
            try {
                slot->emplace(job(call));
            } catch (...) {
                slot->emplace(Error{std::string(SecretsStatus::domain), SecretsStatus::failed,
                                    "Keyring access failed unexpectedly"});
            }
            return slot->value().ok() ? std::nullopt : std::optional<Error>(slot->value().error());
        });
        if (refused)
            return *refused;
        return std::move(slot->value());
    }

    // Calls `changed` on the reporting thread after each reportChange().
    Connection onChange(std::function<void()> changed);
    // A call's job saw a prompt close (also when its caller left), or the keyring changed.
    void reportChange();
    // Whether a call's prompt is open now.
    bool isPrompting() const;

    // How many calls have ended since the gate was made; for tests and benches.
    std::uint64_t finishedCalls() const;

private:
    using ErasedJob = std::function<std::optional<Error>(Call&)>;

    // Nothing when the job ended within the wait (its result is in its slot), else the caller's error.
    std::optional<Error> enter(std::chrono::milliseconds wait, ErasedJob job);

    std::shared_ptr<Shared> m_shared;
};

} // namespace tarnwick::platform

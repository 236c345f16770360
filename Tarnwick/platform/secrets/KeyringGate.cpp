#include "platform/secrets/KeyringGate.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace tarnwick::platform {
namespace {

Error secretsError(long code, std::string message)
{
    return Error{std::string(SecretsStatus::domain), code, std::move(message)};
}

} // namespace

struct KeyringGate::Call::State
{
    std::mutex mutex;
    bool abandoned = false;
    std::function<void()> stop;
};

struct KeyringGate::Shared
{
    explicit Shared(SteadyNow clock) : now(std::move(clock)) {}

    const SteadyNow now;
    std::mutex mutex;
    std::condition_variable changed;
    bool busy = false;
    std::uint64_t finished = 0;
    // Raised by every call that ends with the keyring locked; `locked` is its answer.
    std::uint64_t lockedEpoch = 0;
    Error locked;
    int openPrompts = 0;
    Signal<> changedSignal;

    // Waits under `lock` until `done` holds, or `until` has passed without a prompt open; a prompt
    // that closes moves `until` to `wait` from then. Whether `done` held.
    template <class Done>
    bool waitFor(std::unique_lock<std::mutex>& lock, std::chrono::steady_clock::time_point& until,
                 std::chrono::milliseconds wait, Done done)
    {
        bool prompted = false;
        while (!done()) {
            const auto at = now();
            if (openPrompts > 0) {
                prompted = true;
            } else {
                if (prompted) {
                    until = at + wait;
                    prompted = false;
                }
                if (at >= until)
                    return false;
            }
            changed.wait_for(lock, std::chrono::milliseconds(50));
        }
        return true;
    }
};

void KeyringGate::Call::onAbandon(std::function<void()> stop)
{
    std::unique_lock lock(m_state->mutex);
    if (m_state->abandoned) {
        lock.unlock();
        stop();
        return;
    }
    m_state->stop = std::move(stop);
}

bool KeyringGate::Call::isAbandoned() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->abandoned;
}

void KeyringGate::Call::promptOpened()
{
    {
        const std::lock_guard lock(m_shared->mutex);
        ++m_shared->openPrompts;
        m_shared->changed.notify_all();
    }
    m_shared->changedSignal.emit();
}

void KeyringGate::Call::promptClosed()
{
    {
        const std::lock_guard lock(m_shared->mutex);
        --m_shared->openPrompts;
        m_shared->changed.notify_all();
    }
    m_shared->changedSignal.emit();
}

KeyringGate::KeyringGate(SteadyNow now) : m_shared(std::make_shared<Shared>(std::move(now))) {}

bool KeyringGate::isPrompting() const
{
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->openPrompts > 0;
}

Connection KeyringGate::onChange(std::function<void()> changed)
{
    return m_shared->changedSignal.connect(std::move(changed));
}

void KeyringGate::reportChange()
{
    m_shared->changedSignal.emit();
}

std::uint64_t KeyringGate::finishedCalls() const
{
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->finished;
}

std::optional<Error> KeyringGate::enter(std::chrono::milliseconds wait, ErasedJob job)
{
    const auto shared = m_shared;
    std::unique_lock lock(shared->mutex);
    const auto epoch = shared->lockedEpoch;
    auto until = shared->now() + wait;
    const bool turn = shared->waitFor(lock, until, wait, [&] { return !shared->busy || shared->lockedEpoch != epoch; });
    if (shared->lockedEpoch != epoch)
        return shared->locked;
    if (!turn)
        return secretsError(SecretsStatus::timedOut, "The keyring did not answer in time");
    shared->busy = true;

    auto callState = std::make_shared<Call::State>();
    auto done = std::make_shared<bool>(false); // under shared->mutex
    lock.unlock();
    try {
        std::thread([shared, callState, done, job = std::move(job)] {
            Call call(callState, shared);
            const std::optional<Error> failure = job(call);
            const std::lock_guard lock(shared->mutex);
            shared->busy = false;
            ++shared->finished;
            // A call whose caller left may have been stopped on its way; that says nothing of the lock.
            if (failure && failure->code == SecretsStatus::interactionNotAllowed && !call.isAbandoned()) {
                ++shared->lockedEpoch;
                shared->locked = *failure;
            }
            *done = true;
            shared->changed.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        lock.lock();
        shared->busy = false;
        shared->changed.notify_all();
        return secretsError(SecretsStatus::failed, "Could not start a keyring worker thread");
    }

    lock.lock();
    if (shared->waitFor(lock, until, wait, [&] { return *done; }))
        return std::nullopt;
    lock.unlock();

    std::function<void()> stop;
    {
        const std::lock_guard callLock(callState->mutex);
        callState->abandoned = true;
        stop = std::move(callState->stop);
    }
    if (stop)
        stop();
    return secretsError(SecretsStatus::timedOut, "The keyring did not answer in time");
}

} // namespace tarnwick::platform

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
    std::mutex mutex;
    std::condition_variable changed;
    bool busy = false;
    std::uint64_t finished = 0;
    // Raised by every call that ends with the keyring locked; `locked` is its answer.
    std::uint64_t lockedEpoch = 0;
    Error locked;
    Signal<> changedSignal;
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

KeyringGate::KeyringGate() : m_shared(std::make_shared<Shared>()) {}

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
    const auto until = std::chrono::steady_clock::now() + wait;
    const auto shared = m_shared;
    std::unique_lock lock(shared->mutex);
    const auto epoch = shared->lockedEpoch;
    const bool turn =
        shared->changed.wait_until(lock, until, [&] { return !shared->busy || shared->lockedEpoch != epoch; });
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
            Call call(callState);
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
    if (shared->changed.wait_until(lock, until, [&] { return *done; }))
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

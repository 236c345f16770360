#pragma once

// An in-memory keyring for tests: items in the order they were added, every call recorded, and
// failures on demand; held, it answers nothing until released, as a keyring that hangs. It answers as LibsecretSecrets
// does (the same status for a missing item, set replacing in place, list filtering by prefix and account).
#include "platform/secrets/Secrets.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace tarnwick::testing {

class FakeSecrets final : public platform::Secrets
{
public:
    enum class Operation
    {
        list,
        get,
        read,
        update,
        set,
        remove,
    };

    struct Item
    {
        std::string service;
        std::string account;
        std::string secret;
        std::string reference;
        std::optional<platform::Date> modified;
    };

    // One call as made (never its secret). `service` holds the prefix for list, and for read and
    // update the service of the referenced item when there is one.
    struct Call
    {
        Operation operation;
        std::string service;
        std::string account;
        std::string reference;

        bool operator==(const Call&) const = default;
    };

    // Calls that match fail with `status` and change nothing; an absent operation or service
    // matches every call. Entries stay until a test removes them.
    struct Failure
    {
        long status;
        std::optional<Operation> operation;
        std::optional<std::string> service;
    };

    platform::Result<std::vector<platform::SecretListing>> list(std::string_view servicePrefix,
                                                                std::string_view account) override;
    platform::Result<platform::StoredSecret> get(std::string_view service, std::string_view account) override;
    platform::Result<std::string> read(std::string_view reference) override;
    platform::Result<void> update(std::string_view reference, std::string_view secret) override;
    platform::Result<void> set(std::string_view service, std::string_view account, std::string_view secret) override;
    platform::Result<void> remove(std::string_view service, std::string_view account) override;
    platform::Connection onChange(std::function<void()> changed) override
    {
        return changedSignal.connect(std::move(changed));
    }
    bool isPrompting() const override { return prompting.load(); }

    // Adds an item the way another program would, without recording a call; returns its reference.
    std::string seed(std::string service, std::string account, std::string secret,
                     std::optional<platform::Date> modified = std::nullopt);
    void failWith(long status, std::optional<Operation> operation = std::nullopt,
                  std::optional<std::string> service = std::nullopt);
    // While held, every call waits (unrecorded) until release().
    void hold();
    void release();
    // How many calls wait now.
    int waitingCalls() const;

    // Tests read and change these between calls.
    std::vector<Item> items;
    std::vector<Call> calls;
    std::vector<Failure> failures;
    // Emitted by a test as the keyring changing (a prompt opened or answered, a keyring unlocked or made).
    platform::Signal<> changedSignal;
    // Set by a test while it stands for the keyring's prompt being open.
    std::atomic<bool> prompting{false};
    // The modification date that set and update give an item.
    platform::Date now = platform::Date::fromSince1970(1'700'000'000);

private:
    void waitWhileHeld();
    std::optional<platform::Error> failureFor(Operation operation, std::string_view service) const;
    std::string nextReference();

    std::mutex m_mutex;
    int m_nextReference = 1;
    mutable std::mutex m_holdMutex;
    std::condition_variable m_released;
    bool m_held = false;
    int m_waiting = 0;
};

} // namespace tarnwick::testing

#pragma once

// The settings pane's way to the connected providers' keys: which providers hold one, and saving
// or removing one. The keyring may take as long as its unlock prompt stays open, so every call runs
// on a worker of its own, in the order asked, and answers on the main thread. One instance, owned
// by the shell and shared with the dashboard's views through the environment.
#include "limits/ConnectedProvidersStore.h"
#include "platform/core/Result.h"
#include "platform/dispatch/MainExecutor.h"
#include "platform/dispatch/SerialQueue.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tarnwick::limits {

class ProviderKeys
{
public:
    // `store` and `main` outlive the keys.
    ProviderKeys(ConnectedProvidersStore& store, platform::MainExecutor& main);
    // Finishes the calls already asked for; their answers are dropped.
    ~ProviderKeys();
    ProviderKeys(const ProviderKeys&) = delete;
    ProviderKeys& operator=(const ProviderKeys&) = delete;

    // Which of `ids` hold a usable key: one listing of the keyring, then a read of each listed key.
    // The keyring's error when it could not be listed or a key read. Only a read the user asked
    // for may make the keyring prompt.
    void readKeyed(std::vector<std::string> ids, platform::SecretsAsking asking,
                   std::function<void(platform::Result<std::set<std::string>>)> done);
    // `changed` runs on the main thread whenever the keyring may answer differently; replaces the
    // one set before (the card shown last follows it); none: nothing runs.
    void onKeyringChange(std::function<void()> changed);
    // Whether the keyring shows a prompt for a save or a read the user asked for, now.
    bool isPrompting() const { return m_store.keyringPrompting(); }
    // The providers the user enabled (the defaults, read from memory).
    std::set<std::string> enabledIDs() const { return m_store.enabledIDs(); }
    // ConnectedProvidersStore::setAPIKey off the main thread.
    void save(std::optional<std::string> key, std::string id, std::function<void(platform::Result<void>)> done);

private:
    ConnectedProvidersStore& m_store;
    platform::MainExecutor& m_main;
    // Answers check it before reaching the caller.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    std::shared_ptr<std::function<void()>> m_keyringChanged = std::make_shared<std::function<void()>>();
    platform::Connection m_keyringChanges;
    // Last, so its jobs finish while what they use still exists.
    std::unique_ptr<platform::SerialQueue> m_queue;
};

} // namespace tarnwick::limits

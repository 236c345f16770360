#pragma once

// Which API-key providers of the catalogue the user connected, and their keys: the enabled ids
// in the user defaults, each key in the keyring under "com.quillmoor.tarnwick.provider." + id
// with the login user as account. Nothing is cached: every read asks the defaults or the keyring.
// No call reports a failure; a keyring that cannot be read reads as no key. Writes come from one
// thread (the settings pane); reads may come from any.
#include "platform/defaults/UserDefaults.h"
#include "platform/secrets/LoginUser.h"
#include "platform/secrets/Secrets.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tarnwick::limits {

class ConnectedProvidersStore
{
public:
    static constexpr std::string_view enabledKey = "com.quillmoor.tarnwick.enabled-providers";
    static constexpr std::string_view servicePrefix = "com.quillmoor.tarnwick.provider.";

    ConnectedProvidersStore(platform::UserDefaults& defaults, platform::Secrets& secrets,
                            std::string account = platform::loginUserName());

    // Made on first use over the standard user defaults and the Secret Service, unless start-up
    // code or a test installed another with replaceShared first.
    static ConnectedProvidersStore& shared();
    // Replaces the shared instance; the previous one stays alive until the process ends.
    static void replaceShared(std::unique_ptr<ConnectedProvidersStore> store);

    // The stored list as a set; empty when absent or not an array of strings.
    std::set<std::string> enabledIDs() const;
    // Stores the ids as an array of strings, replacing the old value.
    void setEnabledIDs(const std::set<std::string>& ids);
    bool isEnabled(std::string_view id) const;
    // Reads the list, adds or removes the id, and writes the whole list back, changed or not.
    void setEnabled(std::string_view id, bool on);

    bool hasKey(std::string_view id) const { return apiKey(id).has_value(); }
    // The stored key exactly as saved; nothing when there is none, it cannot be read or it is
    // not UTF-8 text.
    std::optional<std::string> apiKey(std::string_view id) const;
    // Deletes the id's key; then stores `key` and enables the id when it is present and not
    // empty (kept exactly as given, spaces and line breaks included), else disables the id.
    void setAPIKey(const std::optional<std::string>& key, std::string_view id);

    static std::string service(std::string_view id) { return std::string(servicePrefix) + std::string(id); }

private:
    platform::UserDefaults& m_defaults;
    platform::Secrets& m_secrets;
    std::string m_account;
};

} // namespace tarnwick::limits

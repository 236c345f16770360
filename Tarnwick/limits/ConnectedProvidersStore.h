#pragma once

// Which API-key providers of the catalogue the user connected, and their keys: the enabled ids
// in the user defaults, each key in the keyring under "com.quillmoor.tarnwick.provider." + id
// with the login user as account. Nothing is cached: every read asks the defaults or the keyring,
// which may take as long as an unlock prompt, so keyring calls are made off the main thread.
// Writes come from one thread (the settings pane's worker); reads may come from any.
#include "platform/defaults/UserDefaults.h"
#include "platform/secrets/LoginUser.h"
#include "platform/secrets/Secrets.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::limits {

class ConnectedProvidersStore
{
public:
    static constexpr std::string_view enabledKey = "com.quillmoor.tarnwick.enabled-providers";
    static constexpr std::string_view servicePrefix = "com.quillmoor.tarnwick.provider.";

    // `secrets` may prompt and serves the user's actions; `quietSecrets` never prompts and serves
    // the rest, such as refreshes (absent: `secrets` serves both).
    ConnectedProvidersStore(platform::UserDefaults& defaults, platform::Secrets& secrets,
                            std::string account = platform::loginUserName(),
                            platform::Secrets* quietSecrets = nullptr);

    // Made on first use over the standard user defaults and the Secret Service, unless start-up
    // code or a test installed another with replaceShared first.
    static ConnectedProvidersStore& shared();
    // Replaces the shared instance; the previous one stays alive until the process ends.
    static void replaceShared(std::unique_ptr<ConnectedProvidersStore> store);

    // The stored list as a set; empty when absent or not an array of strings.
    std::set<std::string> enabledIDs() const;
    // Stores the ids as an array of strings, replacing the old value; when the write fails the
    // old value stays and the error's message says why, for the user.
    platform::Result<void> setEnabledIDs(const std::set<std::string>& ids);
    bool isEnabled(std::string_view id) const;
    // Reads the list, adds or removes the id, and writes the whole list back, changed or not.
    platform::Result<void> setEnabled(std::string_view id, bool on);

    // The stored key exactly as saved; nothing when there is none or it is not UTF-8 text; the
    // keyring's error when it could not be asked (none running, locked, refusing, not answering).
    platform::Result<std::optional<std::string>> storedKey(
        std::string_view id, platform::SecretsAsking asking = platform::SecretsAsking::quietly) const;
    // storedKey, with a keyring that cannot be asked read as no key.
    std::optional<std::string> apiKey(std::string_view id) const;
    bool hasKey(std::string_view id) const { return apiKey(id).has_value(); }
    // Which of `ids` hold a usable key: one listing of the keyring, then storedKey for each id it
    // lists. The keyring's error when it cannot be listed, or a listed key cannot be read.
    platform::Result<std::set<std::string>> keyedIDs(const std::vector<std::string>& ids,
                                                     platform::SecretsAsking asking) const;
    // Calls `changed`, on any thread, whenever the keyring may answer differently (Secrets::onChange).
    platform::Connection onKeyringChange(std::function<void()> changed) const
    {
        return m_secrets.onChange(std::move(changed));
    }
    // Whether the keyring shows a prompt for one of the user's actions now.
    bool keyringPrompting() const { return m_secrets.isPrompting(); }
    // A present, non-empty key (kept exactly as given, spaces and line breaks included) replaces
    // the stored one and then enables the id; when the keyring refuses it, the old key and the
    // enabled state stay as they were and the error is returned; when the id cannot be enabled,
    // the key stays saved and the defaults' error is returned. No key, or an empty one, disables
    // the id and deletes the stored key; when the id cannot be disabled nothing changes and that
    // error is returned; the id stays disabled when the keyring refuses the deletion, whose
    // error is then returned.
    platform::Result<void> setAPIKey(const std::optional<std::string>& key, std::string_view id);

    // Why the keyring could not do what was asked, in words for the settings pane ("no keyring is
    // running"); never a key.
    static std::string keyringReason(const platform::Error& error);

    static std::string service(std::string_view id) { return std::string(servicePrefix) + std::string(id); }

private:
    platform::UserDefaults& m_defaults;
    platform::Secrets& m_secrets;
    platform::Secrets& m_quietSecrets;
    std::string m_account;
};

} // namespace tarnwick::limits

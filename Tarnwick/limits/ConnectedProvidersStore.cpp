#include "limits/ConnectedProvidersStore.h"

#include "platform/core/SharedInstance.h"
#include "platform/defaults/JsonFileUserDefaults.h"
#include "platform/secrets/LibsecretSecrets.h"

#include <algorithm>
#include <simdjson.h>

namespace tarnwick::limits {

ConnectedProvidersStore::ConnectedProvidersStore(platform::UserDefaults& defaults, platform::Secrets& secrets,
                                                 std::string account, platform::Secrets* quietSecrets)
    : m_defaults(defaults), m_secrets(secrets), m_quietSecrets(quietSecrets ? *quietSecrets : secrets),
      m_account(std::move(account))
{
}

ConnectedProvidersStore& ConnectedProvidersStore::shared()
{
    return platform::SharedInstance<ConnectedProvidersStore>::get([] {
        static platform::LibsecretSecrets secrets;
        static platform::LibsecretSecrets quietSecrets(std::chrono::seconds(5),
                                                       platform::LibsecretSecrets::Prompts::never);
        return std::make_unique<ConnectedProvidersStore>(platform::JsonFileUserDefaults::standard(), secrets,
                                                         platform::loginUserName(), &quietSecrets);
    });
}

void ConnectedProvidersStore::replaceShared(std::unique_ptr<ConnectedProvidersStore> store)
{
    platform::SharedInstance<ConnectedProvidersStore>::install(std::move(store));
}

std::set<std::string> ConnectedProvidersStore::enabledIDs() const
{
    const auto stored = m_defaults.array(enabledKey);
    if (!stored)
        return {};
    std::set<std::string> ids;
    for (const auto& value : *stored) {
        const auto* id = value.get<std::string>();
        if (!id)
            return {};
        ids.insert(*id);
    }
    return ids;
}

platform::Result<void> ConnectedProvidersStore::setEnabledIDs(const std::set<std::string>& ids)
{
    platform::DefaultsValue::Array array(ids.begin(), ids.end());
    auto written = m_defaults.set(enabledKey, std::move(array));
    if (!written)
        return platform::Error{written.error().domain, written.error().code,
                               platform::unsavedChangeText(written.error())};
    return {};
}

bool ConnectedProvidersStore::isEnabled(std::string_view id) const
{
    return enabledIDs().contains(std::string(id));
}

platform::Result<void> ConnectedProvidersStore::setEnabled(std::string_view id, bool on)
{
    auto ids = enabledIDs();
    if (on)
        ids.insert(std::string(id));
    else
        ids.erase(std::string(id));
    return setEnabledIDs(ids);
}

platform::Result<std::optional<std::string>> ConnectedProvidersStore::storedKey(std::string_view id,
                                                                             platform::SecretsAsking asking) const
{
    auto& secrets = asking == platform::SecretsAsking::byTheUser ? m_secrets : m_quietSecrets;
    auto stored = secrets.get(service(id), m_account);
    if (!stored) {
        if (stored.error().code == platform::SecretsStatus::itemNotFound && secrets.list(service(id), m_account))
            return std::optional<std::string>();
        return stored.error();
    }
    if (!simdjson::validate_utf8(stored->secret.data(), stored->secret.size()))
        return std::optional<std::string>();
    return std::optional<std::string>(std::move(stored->secret));
}

std::optional<std::string> ConnectedProvidersStore::apiKey(std::string_view id) const
{
    auto stored = storedKey(id);
    return stored ? std::move(*stored) : std::nullopt;
}

platform::Result<std::set<std::string>> ConnectedProvidersStore::keyedIDs(const std::vector<std::string>& ids,
                                                                        platform::SecretsAsking asking) const
{
    auto& secrets = asking == platform::SecretsAsking::byTheUser ? m_secrets : m_quietSecrets;
    const auto listed = secrets.list(servicePrefix, m_account);
    if (!listed)
        return listed.error();
    std::set<std::string> keyed;
    for (const auto& listing : *listed) {
        const auto id = std::string_view(listing.service).substr(servicePrefix.size());
        if (std::find(ids.begin(), ids.end(), id) == ids.end() || keyed.contains(std::string(id)))
            continue;
        const auto stored = storedKey(id, asking);
        if (!stored)
            return stored.error(); // a locked keyring lists what it cannot give
        if (stored->has_value())
            keyed.insert(std::string(id));
    }
    return keyed;
}

platform::Result<void> ConnectedProvidersStore::setAPIKey(const std::optional<std::string>& key, std::string_view id)
{
    if (key && !key->empty()) {
        // Replaced in place, so a key the keyring refuses never costs the one it holds.
        if (auto stored = m_secrets.set(service(id), m_account, *key); !stored)
            return stored;
        return setEnabled(id, true);
    }
    // Disabled first: a key the keyring then keeps is unused, never one in use without a way to turn it off.
    if (auto disabled = setEnabled(id, false); !disabled)
        return disabled;
    auto removed = m_secrets.remove(service(id), m_account);
    // No item, or no keyring at all this session: nothing to remove.
    if (!removed && removed.error().code != platform::SecretsStatus::itemNotFound &&
        removed.error().code != platform::SecretsStatus::noService)
        return removed;
    return {};
}

std::string ConnectedProvidersStore::keyringReason(const platform::Error& error)
{
    switch (error.code) {
    case platform::SecretsStatus::itemNotFound:
    case platform::SecretsStatus::noService:
        return "no keyring is running";
    case platform::SecretsStatus::serviceAway:
        return "the keyring is not answering right now";
    case platform::SecretsStatus::interactionNotAllowed:
        return "the keyring is locked";
    case platform::SecretsStatus::timedOut:
        return "the keyring did not answer";
    case platform::SecretsStatus::authorizationFailed:
    case platform::SecretsStatus::userCanceled:
        return "the keyring refused it";
    default:
        return "the keyring failed (" + error.message + ")";
    }
}

} // namespace tarnwick::limits

#include "limits/ConnectedProvidersStore.h"

#include "platform/core/SharedInstance.h"
#include "platform/defaults/JsonFileUserDefaults.h"
#include "platform/secrets/LibsecretSecrets.h"

#include <simdjson.h>

namespace tarnwick::limits {

ConnectedProvidersStore::ConnectedProvidersStore(platform::UserDefaults& defaults, platform::Secrets& secrets,
                                                 std::string account)
    : m_defaults(defaults), m_secrets(secrets), m_account(std::move(account))
{
}

ConnectedProvidersStore& ConnectedProvidersStore::shared()
{
    return platform::SharedInstance<ConnectedProvidersStore>::get([] {
        static platform::LibsecretSecrets secrets;
        return std::make_unique<ConnectedProvidersStore>(platform::JsonFileUserDefaults::standard(), secrets);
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

void ConnectedProvidersStore::setEnabledIDs(const std::set<std::string>& ids)
{
    platform::DefaultsValue::Array array(ids.begin(), ids.end());
    (void)m_defaults.set(enabledKey, std::move(array));
}

bool ConnectedProvidersStore::isEnabled(std::string_view id) const
{
    return enabledIDs().contains(std::string(id));
}

void ConnectedProvidersStore::setEnabled(std::string_view id, bool on)
{
    auto ids = enabledIDs();
    if (on)
        ids.insert(std::string(id));
    else
        ids.erase(std::string(id));
    setEnabledIDs(ids);
}

std::optional<std::string> ConnectedProvidersStore::apiKey(std::string_view id) const
{
    auto stored = m_secrets.get(service(id), m_account);
    if (!stored || !simdjson::validate_utf8(stored->secret.data(), stored->secret.size()))
        return std::nullopt;
    return std::move(stored->secret);
}

void ConnectedProvidersStore::setAPIKey(const std::optional<std::string>& key, std::string_view id)
{
    (void)m_secrets.remove(service(id), m_account); // nothing to delete is fine
    if (key && !key->empty()) {
        (void)m_secrets.set(service(id), m_account, *key);
        setEnabled(id, true);
    } else {
        setEnabled(id, false);
    }
}

} // namespace tarnwick::limits

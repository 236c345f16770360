#include "app/SettingsStore.h"

#include "platform/core/SharedInstance.h"
#include "platform/defaults/JsonFileUserDefaults.h"

#include <string>

namespace tarnwick::app {
namespace {

// The stored forms: a Boolean for the switches, the raw value as text for the two choices. A
// stored value of another form, or text that is no raw value, reads as absent.
platform::DefaultsValue encode(bool value)
{
    return value;
}
platform::DefaultsValue encode(MenuBarStyle value)
{
    return std::string(rawValue(value));
}
platform::DefaultsValue encode(AppearanceSetting value)
{
    return std::string(rawValue(value));
}

std::optional<bool> decode(const platform::UserDefaults& defaults, const char* key, bool*)
{
    return defaults.boolean(key);
}
std::optional<MenuBarStyle> decode(const platform::UserDefaults& defaults, const char* key, MenuBarStyle*)
{
    return menuBarStyleFromRaw(defaults.string(key).value_or(""));
}
std::optional<AppearanceSetting> decode(const platform::UserDefaults& defaults, const char* key, AppearanceSetting*)
{
    return appearanceSettingFromRaw(defaults.string(key).value_or(""));
}

} // namespace

template <class T>
Setting<T>::Setting(SettingsStore& store, const char* key, T fallback)
    : m_store(store), m_key(key), m_value(decode(store.m_defaults, key, static_cast<T*>(nullptr)).value_or(fallback))
{
}

template <class T>
void Setting<T>::store(T value)
{
    m_store.willChange.emit();
    willChange.emit(value);
    m_value.store(value, std::memory_order_relaxed);
}

template <class T>
void Setting<T>::set(T value)
{
    const T kept = get();
    store(value);
    if (const auto written = m_store.m_defaults.set(m_key, encode(value)); !written) {
        m_store.m_writeProblem = platform::unsavedChangeText(written.error());
        store(kept);
        return;
    }
    m_store.m_writeProblem.reset();
}

template class Setting<bool>;
template class Setting<MenuBarStyle>;
template class Setting<AppearanceSetting>;

SettingsStore::SettingsStore(platform::UserDefaults& defaults) : m_defaults(defaults) {}

SettingsStore& SettingsStore::shared()
{
    return platform::SharedInstance<SettingsStore>::get(
        [] { return std::make_unique<SettingsStore>(platform::JsonFileUserDefaults::standard()); });
}

void SettingsStore::replaceShared(std::unique_ptr<SettingsStore> store)
{
    platform::SharedInstance<SettingsStore>::install(std::move(store));
}

} // namespace tarnwick::app

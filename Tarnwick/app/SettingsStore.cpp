#include "app/SettingsStore.h"

#include "platform/core/SharedInstance.h"
#include "platform/defaults/JsonFileUserDefaults.h"

#include <string>

namespace tarnwick::app {
namespace {

bool loadBool(const platform::UserDefaults& defaults, const char* key, bool fallback)
{
    return defaults.boolean(key).value_or(fallback);
}

} // namespace

SettingsStore::SettingsStore(platform::UserDefaults& defaults)
    : colorizeOnlyWhenLowSetting(SettingsKeys::colorizeOnlyWhenLow,
                                 loadBool(defaults, SettingsKeys::colorizeOnlyWhenLow, true)),
      hideQuietProvidersSetting(SettingsKeys::hideQuietProviders,
                                loadBool(defaults, SettingsKeys::hideQuietProviders, true)),
      showRunwayTextSetting(SettingsKeys::showRunwayText, loadBool(defaults, SettingsKeys::showRunwayText, false)),
      showInDockSetting(SettingsKeys::showInDock, loadBool(defaults, SettingsKeys::showInDock, false)),
      launchAtLoginSetting(SettingsKeys::launchAtLogin, loadBool(defaults, SettingsKeys::launchAtLogin, true)),
      notifyThresholdsSetting(SettingsKeys::notifyThresholds,
                              loadBool(defaults, SettingsKeys::notifyThresholds, true)),
      notifyResetsSetting(SettingsKeys::notifyResets, loadBool(defaults, SettingsKeys::notifyResets, true)),
      notifyDealsSetting(SettingsKeys::notifyDeals, loadBool(defaults, SettingsKeys::notifyDeals, true)),
      m_defaults(defaults),
      m_menuBarStyle(menuBarStyleFromRaw(defaults.string(SettingsKeys::menuBarStyle).value_or(""))
                         .value_or(MenuBarStyle::stack)),
      m_appearance(appearanceSettingFromRaw(defaults.string(SettingsKeys::appearance).value_or(""))
                       .value_or(AppearanceSetting::system))
{
}

SettingsStore& SettingsStore::shared()
{
    return platform::SharedInstance<SettingsStore>::get([] { return std::make_unique<SettingsStore>(platform::JsonFileUserDefaults::standard()); });
}

void SettingsStore::replaceShared(std::unique_ptr<SettingsStore> store)
{
    platform::SharedInstance<SettingsStore>::install(std::move(store));
}

void SettingsStore::setMenuBarStyle(MenuBarStyle style)
{
    willChange.emit();
    m_menuBarStyle.set(style);
    (void)m_defaults.set(SettingsKeys::menuBarStyle, std::string(rawValue(style)));
}

void SettingsStore::setAppearance(AppearanceSetting appearance)
{
    willChange.emit();
    m_appearance.set(appearance);
    (void)m_defaults.set(SettingsKeys::appearance, std::string(rawValue(appearance)));
}

void SettingsStore::set(Switch& setting, bool value)
{
    willChange.emit();
    setting.willChange.emit(value);
    setting.m_value.store(value, std::memory_order_relaxed);
    (void)m_defaults.set(setting.m_key, value);
}

} // namespace tarnwick::app

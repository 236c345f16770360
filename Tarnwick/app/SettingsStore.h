#pragma once

// The ten user settings. Each setter, also for an unchanged value, first fires the store's
// willChange and the setting's own signal with the new value, then stores it and writes its key.
// One shared instance for the process; tests build their own over a fake defaults store.
#include "app/AppearanceSetting.h"
#include "app/MenuBarStyle.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/observe/Published.h"

#include <atomic>
#include <memory>

namespace tarnwick::app {

namespace SettingsKeys {
inline constexpr const char* menuBarStyle = "com.quillmoor.tarnwick.menubar-style";
inline constexpr const char* appearance = "com.quillmoor.tarnwick.appearance";
inline constexpr const char* colorizeOnlyWhenLow = "com.quillmoor.tarnwick.colorize-low";
inline constexpr const char* hideQuietProviders = "com.quillmoor.tarnwick.hide-quiet";
inline constexpr const char* showRunwayText = "com.quillmoor.tarnwick.runway-text";
inline constexpr const char* showInDock = "com.quillmoor.tarnwick.show-in-dock";
inline constexpr const char* launchAtLogin = "com.quillmoor.tarnwick.launch-at-login";
inline constexpr const char* notifyThresholds = "com.quillmoor.tarnwick.notify-thresholds";
inline constexpr const char* notifyResets = "com.quillmoor.tarnwick.notify-resets";
inline constexpr const char* notifyDeals = "com.quillmoor.tarnwick.notify-deals";
} // namespace SettingsKeys

class SettingsStore
{
public:
    // A Boolean setting; its value may be read from any thread.
    class Switch
    {
    public:
        bool get() const { return m_value.load(std::memory_order_relaxed); }
        platform::Signal<bool> willChange;

    private:
        friend class SettingsStore;
        Switch(const char* key, bool value) : m_key(key), m_value(value) {}
        const char* m_key;
        std::atomic<bool> m_value;
    };

    // Loads every setting; writes nothing.
    explicit SettingsStore(platform::UserDefaults& defaults);
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Created on first use over the standard user defaults.
    static SettingsStore& shared();
    // Replaces the shared instance (tests); the previous one stays alive until the process ends.
    static void replaceShared(std::unique_ptr<SettingsStore> store);

    MenuBarStyle menuBarStyle() const { return m_menuBarStyle.get(); }
    AppearanceSetting appearance() const { return m_appearance.get(); }
    bool colorizeOnlyWhenLow() const { return colorizeOnlyWhenLowSetting.get(); }
    bool hideQuietProviders() const { return hideQuietProvidersSetting.get(); }
    bool showRunwayText() const { return showRunwayTextSetting.get(); }
    bool showInDock() const { return showInDockSetting.get(); }
    bool launchAtLogin() const { return launchAtLoginSetting.get(); }
    bool notifyThresholds() const { return notifyThresholdsSetting.get(); }
    bool notifyResets() const { return notifyResetsSetting.get(); }
    bool notifyDeals() const { return notifyDealsSetting.get(); }

    void setMenuBarStyle(MenuBarStyle style);
    void setAppearance(AppearanceSetting appearance);
    void setColorizeOnlyWhenLow(bool value) { set(colorizeOnlyWhenLowSetting, value); }
    void setHideQuietProviders(bool value) { set(hideQuietProvidersSetting, value); }
    void setShowRunwayText(bool value) { set(showRunwayTextSetting, value); }
    void setShowInDock(bool value) { set(showInDockSetting, value); }
    void setLaunchAtLogin(bool value) { set(launchAtLoginSetting, value); }
    void setNotifyThresholds(bool value) { set(notifyThresholdsSetting, value); }
    void setNotifyResets(bool value) { set(notifyResetsSetting, value); }
    void setNotifyDeals(bool value) { set(notifyDealsSetting, value); }

    platform::Signal<> willChange;
    platform::Signal<MenuBarStyle>& menuBarStyleWillChange() { return m_menuBarStyle.willChange; }
    platform::Signal<AppearanceSetting>& appearanceWillChange() { return m_appearance.willChange; }

    Switch colorizeOnlyWhenLowSetting;
    Switch hideQuietProvidersSetting;
    Switch showRunwayTextSetting;
    Switch showInDockSetting;
    Switch launchAtLoginSetting;
    Switch notifyThresholdsSetting;
    Switch notifyResetsSetting;
    Switch notifyDealsSetting;

private:
    void set(Switch& setting, bool value);

    platform::UserDefaults& m_defaults;
    platform::Published<MenuBarStyle> m_menuBarStyle;
    platform::Published<AppearanceSetting> m_appearance;
};

} // namespace tarnwick::app

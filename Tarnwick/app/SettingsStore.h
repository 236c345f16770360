#pragma once

// The ten user settings, each declared once below with its stored key, its default and where it
// takes effect. One shared instance for the process; tests build their own over a fake defaults
// store. The stored keys and value forms are those of existing settings files: keep them.
#include "app/AppearanceSetting.h"
#include "app/MenuBarStyle.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/observe/Signal.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace tarnwick::app {

class SettingsStore;

// One setting of type T (bool, MenuBarStyle or AppearanceSetting). get() may be called from any
// thread; set() on the main thread only.
template <class T>
class Setting
{
public:
    T get() const { return m_value.load(std::memory_order_relaxed); }

    // Also for an unchanged value: fires the store's willChange and this setting's willChange with
    // the new value, stores it and writes its key at once. When the write fails, the old value is
    // put back the same way (so a control shows what is kept) and the store's writeProblem() says
    // why; a write that succeeds clears it.
    void set(T value);

    const char* key() const { return m_key; }

    platform::Signal<T> willChange;

private:
    friend class SettingsStore;
    Setting(SettingsStore& store, const char* key, T fallback);
    void store(T value);

    SettingsStore& m_store;
    const char* m_key;
    std::atomic<T> m_value;
};

class SettingsStore
{
    // First, as the settings below load from it when they are made.
    platform::UserDefaults& m_defaults;

public:
    // Loads every setting; writes nothing.
    explicit SettingsStore(platform::UserDefaults& defaults);
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Created on first use over the standard user defaults.
    static SettingsStore& shared();
    // Replaces the shared instance (tests); the previous one stays alive until the process ends.
    static void replaceShared(std::unique_ptr<SettingsStore> store);

    // Fired before any setting changes (the window hosts redraw, the delegate re-applies).
    platform::Signal<> willChange;

    // Takes effect: the tray meter (AppDelegate::updateStatusItem → StatusMeterRenderer) and the
    // runway title beside it.
    Setting<MenuBarStyle> menuBarStyle{*this, "com.quillmoor.tarnwick.menubar-style", MenuBarStyle::stack};
    // Takes effect: the windows' colour scheme (AppDelegate::applyAppearance).
    Setting<AppearanceSetting> appearance{*this, "com.quillmoor.tarnwick.appearance", AppearanceSetting::system};
    // Takes effect: the tray meter's colours (StatusMeterRenderer) and the style cards' previews.
    Setting<bool> colorizeOnlyWhenLow{*this, "com.quillmoor.tarnwick.colorize-low", true};
    // Takes effect: the quick panel's fold of quiet providers (QuickPanelView).
    Setting<bool> hideQuietProviders{*this, "com.quillmoor.tarnwick.hide-quiet", true};
    // Takes effect: the text beside the tray icon (AppDelegate::updateStatusItem → runwayTitle).
    Setting<bool> showRunwayText{*this, "com.quillmoor.tarnwick.runway-text", false};
    // Takes effect: the dashboard's taskbar entry (AppDelegate::applyActivationPolicy →
    // TaskbarListing).
    Setting<bool> showInDock{*this, "com.quillmoor.tarnwick.show-in-dock", false};
    // Takes effect: the autostart entry (AppDelegate::applyLoginPreference → LoginPreference →
    // XdgAutostartLoginItem), production copy only.
    Setting<bool> launchAtLogin{*this, "com.quillmoor.tarnwick.launch-at-login", true};
    // Takes effect: low-limit alerts (NotificationManager, through ProductionServices' switches).
    Setting<bool> notifyThresholds{*this, "com.quillmoor.tarnwick.notify-thresholds", true};
    // Takes effect: reset alerts (NotificationManager).
    Setting<bool> notifyResets{*this, "com.quillmoor.tarnwick.notify-resets", true};
    // Takes effect: deal alerts (NotificationManager::handle(deals)).
    Setting<bool> notifyDeals{*this, "com.quillmoor.tarnwick.notify-deals", true};

    // Why the last write failed; absent after one that succeeded. Main thread.
    const std::optional<std::string>& writeProblem() const { return m_writeProblem; }
    // What the defaults store could not read at start (and what it kept), for the user.
    std::optional<std::string> loadProblem() const { return m_defaults.problem(); }

private:
    template <class T>
    friend class Setting;

    std::optional<std::string> m_writeProblem;
};

} // namespace tarnwick::app

#include "app/LoginPreference.h"

namespace tarnwick::app {

using platform::LoginItemStatus;

void applyLoginPreference(bool launchAtLogin, platform::LoginItem& item, platform::UserDefaults& defaults)
{
    const auto location = item.fallbackLocation();
    if (!launchAtLogin) {
        (void)item.unregisterItem();
        (void)item.removeFallback(location);
        (void)defaults.remove(loginMechanismKey);
        return;
    }
    if (item.status() == LoginItemStatus::notRegistered)
        (void)item.registerItem();
    (void)defaults.set(loginStatusKey, static_cast<int>(item.status()));
    if (item.status() == LoginItemStatus::enabled) {
        (void)item.removeFallback(location);
        (void)defaults.set(loginMechanismKey, "SMAppService");
        return;
    }
    installLaunchAgentFallback(location, item, defaults);
}

void installLaunchAgentFallback(const std::filesystem::path& location, platform::LoginItem& item,
                                platform::UserDefaults& defaults)
{
    if (item.installFallback(location))
        (void)defaults.set(loginMechanismKey, "LaunchAgent");
}

} // namespace tarnwick::app

#pragma once

// Keeps the login item in line with the launch-at-login setting and records the outcome in two
// user-defaults keys that nothing reads back. The caller checks that this is the production copy.
#include "platform/defaults/UserDefaults.h"
#include "platform/login/LoginItem.h"

#include <filesystem>

namespace tarnwick::app {

inline constexpr const char* loginStatusKey = "com.quillmoor.tarnwick.login-status";
inline constexpr const char* loginMechanismKey = "com.quillmoor.tarnwick.login-mechanism";

// On: registers the login item when it is not registered and stores its status; an enabled item
// removes the fallback and records "SMAppService", any other status installs the fallback.
// Off: unregisters, removes the fallback and the mechanism key (the status key stays).
// Failures are not reported; the next call tries again from the start.
void applyLoginPreference(bool launchAtLogin, platform::LoginItem& item, platform::UserDefaults& defaults);

// Writes the fallback at `location`; only a successful write records "LaunchAgent".
void installLaunchAgentFallback(const std::filesystem::path& location, platform::LoginItem& item,
                                platform::UserDefaults& defaults);

} // namespace tarnwick::app

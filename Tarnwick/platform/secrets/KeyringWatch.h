#pragma once

// Follows the Secret Service on the session bus from a thread of its own: a keyring created,
// removed, locked or unlocked, or the service coming or going. A lost bus is connected to again a
// few seconds later. Private to LibsecretSecrets.
#include <functional>

namespace tarnwick::platform {

// Called on the watch's thread; true when the service just got an owner on the bus.
using KeyringChanged = std::function<void(bool serviceAppeared)>;

// Starts the watch, which lives until the process ends; false when no thread could be started
// (nothing is followed then: shown states change on the user's actions only).
bool startKeyringWatch(KeyringChanged changed);

} // namespace tarnwick::platform

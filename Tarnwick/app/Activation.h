#pragma once

// The hand-over from a second launch of the production copy to the running one: one line naming
// the action ("dashboard" or "panel") sent over the running instance's single-instance socket,
// which answers "ok" once it has taken the request. The running instance also answers the signal
// `activate` on the session bus (see DBusActivationListener).
#include "platform/core/Result.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::app::Activation {

inline constexpr const char* objectPath = "/com/quillmoor/tarnwick";
inline constexpr const char* interfaceName = "com.quillmoor.tarnwick";
inline constexpr const char* memberName = "activate";

// "dashboard" when the arguments hold "--dashboard" or "--show", else "panel".
std::string handOverAction(const std::vector<std::string>& arguments);

// Sends `action` to the instance holding the lock in `supportDir` and waits up to `wait` for its
// answer. The error says what failed: nobody listening, another user's socket, no answer.
platform::Result<void> handOver(const std::filesystem::path& supportDir, std::string_view action,
                                std::chrono::milliseconds wait = std::chrono::seconds(20));

} // namespace tarnwick::app::Activation

#pragma once

// Which copy of the program is the production copy: the executable installed at the prefix the
// build was configured with, carrying the identifier "com.quillmoor.tarnwick". Only that copy
// takes the single-instance lock, shows the tray icon, manages the login item, answers
// activation requests, runs the companion publisher and sends notifications.
#include <filesystem>
#include <optional>
#include <string_view>

namespace tarnwick::app::InstallationPolicy {

inline constexpr std::string_view bundleIdentifier = "com.quillmoor.tarnwick";
inline constexpr std::string_view activationNotification = "com.quillmoor.tarnwick.activate";

// The configured production executable, `<prefix>/bin/tarnwick`.
std::filesystem::path productionExecutablePath();

// True only when `identifier` is the bundle identifier and `executable`, with every symbolic
// link resolved and standardised, is exactly `productionPath` (which is itself not resolved:
// a production path that is a link to elsewhere never matches).
bool isProduction(std::optional<std::string_view> identifier, const std::filesystem::path& executable,
                  const std::filesystem::path& productionPath);

// The running process, evaluated afresh on each call; safe from any thread.
bool isProductionBundle();

} // namespace tarnwick::app::InstallationPolicy

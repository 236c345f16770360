#pragma once

// An executable path written as the command line of a desktop entry and of a systemd unit, each
// with its own quoting, so that the line runs exactly that file.
#include <filesystem>
#include <optional>
#include <string>

namespace tarnwick::platform {

// The value of a desktop entry's Exec key: the path quoted when it holds a reserved character,
// field codes escaped as "%%", then written with the entry's string escapes.
std::string desktopEntryExec(const std::filesystem::path& executable);

// The value of a systemd ExecStart= line: the path in double quotes with specifiers escaped as
// "%%" (a "$" in the executable's own name is taken as it stands). Absent for a path systemd
// refuses as an executable name: one holding a quote, a backslash or a control character.
std::optional<std::string> systemdExec(const std::filesystem::path& executable);

} // namespace tarnwick::platform

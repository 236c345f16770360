#pragma once

// An executable path written as the command line of a desktop entry and of a systemd unit, each
// with its own quoting, so that any path (blanks, quotes, percent and dollar signs, backslashes,
// line breaks) runs exactly that file.
#include <filesystem>
#include <string>

namespace tarnwick::platform {

// The value of a desktop entry's Exec key: the path quoted when it holds a reserved character,
// field codes escaped as "%%", then written with the entry's string escapes.
std::string desktopEntryExec(const std::filesystem::path& executable);

// The value of a systemd ExecStart= line: the path in double quotes with C escapes, specifiers
// escaped as "%%" and variable expansion as "$$".
std::string systemdExec(const std::filesystem::path& executable);

} // namespace tarnwick::platform

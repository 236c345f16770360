#include "platform/files/Paths.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace tarnwick::platform {
namespace {

// XDG variables count only when they hold an absolute path.
std::filesystem::path xdg(const char* name, const std::filesystem::path& fallback)
{
    const char* value = std::getenv(name);
    if (value && value[0] == '/')
        return value;
    return fallback;
}

std::filesystem::path homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

} // namespace

Paths Paths::fromEnvironment()
{
    const auto home = homeFolder();
    return Paths{
        .home = home,
        .supportDir = xdg("XDG_DATA_HOME", home / ".local" / "share") / "Tarnwick",
        .configDir = xdg("XDG_CONFIG_HOME", home / ".config"),
    };
}

Paths Paths::forHome(const std::filesystem::path& home)
{
    return Paths{
        .home = home,
        .supportDir = home / ".local" / "share" / "Tarnwick",
        .configDir = home / ".config",
    };
}

} // namespace tarnwick::platform

#pragma once

// Where the program's files live, resolved once from the environment and passed by value.
#include <filesystem>

namespace tarnwick::platform {

struct Paths
{
    std::filesystem::path home;
    std::filesystem::path supportDir; // ${XDG_DATA_HOME:-~/.local/share}/Tarnwick
    std::filesystem::path configDir;  // ${XDG_CONFIG_HOME:-~/.config}

    // The user-defaults file.
    std::filesystem::path defaultsFile() const { return configDir / "tarnwick" / "defaults.json"; }

    static Paths fromEnvironment();
    static Paths forHome(const std::filesystem::path& home);
};

} // namespace tarnwick::platform

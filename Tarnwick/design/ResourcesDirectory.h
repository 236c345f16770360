#pragma once

// Where the program's bundled resources (fonts, logos, symbols) are found.
#include <filesystem>
#include <optional>

namespace tarnwick::design {

// <prefix>/share/tarnwick/Resources beside an installed <prefix>/bin executable, else the source
// tree's Resources folder (build-tree copies and tests); absent when neither exists.
std::optional<std::filesystem::path> resourcesDirectory();

} // namespace tarnwick::design

#pragma once

// The one table from symbol names (the kit's system-symbol names, such as "chevron.down") to the
// vendored symbol files under Resources/symbols. Names ending in ".fill" use the filled weight.
#include <filesystem>
#include <optional>
#include <string_view>

namespace tarnwick::ui {

// The file of a named symbol, relative to Resources/symbols; absent for an unknown name.
std::optional<std::string_view> symbolFileName(std::string_view name);

// The absolute path of a named symbol's file; absent when the name is unknown or the file is missing.
std::optional<std::filesystem::path> symbolFile(std::string_view name);

} // namespace tarnwick::ui

#pragma once

// A temporary home folder for one test, removed with everything in it afterwards.
#include "platform/files/Paths.h"

#include <filesystem>
#include <string_view>

namespace tarnwick::testing {

// The permission bits of `path`.
unsigned fileMode(const std::filesystem::path& path);

class TempHome
{
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    platform::Paths paths() const { return platform::Paths::forHome(m_path); }

    // Writes a file below the home folder, creating its folders.
    std::filesystem::path write(const std::filesystem::path& relative, std::string_view contents) const;
    std::string read(const std::filesystem::path& relative) const;

private:
    std::filesystem::path m_path;
};

} // namespace tarnwick::testing

#pragma once

// A temporary home folder for one test, removed with everything in it afterwards.
#include "platform/files/Paths.h"

#include <filesystem>
#include <string_view>

namespace tarnwick::testing {

// The permission bits of `path`.
unsigned fileMode(const std::filesystem::path& path);

// Keeps a folder from being written while alive, by root too: its mode becomes 0500, and for root
// (whom modes do not stop) the folder is made immutable where the file system allows it.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(std::filesystem::path folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // False when it could not be made read-only for this user; the test then skips.
    bool holds() const { return m_holds; }

private:
    std::filesystem::path m_folder;
    bool m_immutable = false;
    bool m_holds = false;
};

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

#pragma once

// Where the user keeps downloaded files, for the one file the program saves for the user to share.
#include <filesystem>
#include <optional>

namespace tarnwick::platform {

class DownloadsFolder
{
public:
    virtual ~DownloadsFolder() = default;

    // The user's Downloads folder; none when the desktop names none. The folder may not exist.
    virtual std::optional<std::filesystem::path> location() const = 0;
};

} // namespace tarnwick::platform

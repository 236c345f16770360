#pragma once

// One session-log file as the history scan enumerated it; kept in memory only.
#include <cstdint>
#include <string>

namespace tarnwick::analytics {

struct FileMetadata
{
    std::string path;            // absolute; the file's key in the analytics index
    std::uint64_t size = 0;      // bytes
    double modificationTime = 0; // seconds since 1970, fraction kept; 0 when the file system gave none
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    double changeTime = 0; // status change time, as modificationTime

    bool operator==(const FileMetadata&) const = default;
};

} // namespace tarnwick::analytics

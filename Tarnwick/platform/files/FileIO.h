#pragma once

// Whole-file writes that replace atomically, and bounded reads of files from outside.
#include "platform/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace tarnwick::platform {

// An error of domain "posix" for `code` (an errno; EIO when not positive): "<what> <path>: <reason>".
Error posixError(int code, std::string_view what, const std::filesystem::path& path);

// Whether a replaced file reaches the disk before it takes the old one's place. `unsynced` is for
// files that can be made again from others: after a system crash such a file may be the old one,
// or empty.
enum class Durability
{
    synced,
    unsynced,
};

// Writes a temporary file in the same folder, fsyncs it (when `synced`) and renames it over
// `path`. Creates no folder. Errors carry domain "posix" and the errno.
Result<void> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0600,
                                 Durability durability = Durability::synced);

// Reads a regular file of at most `maxBytes` bytes; opens without blocking (a FIFO never stalls
// the caller) and fails with EFBIG when the file is larger, EINVAL when it is not a regular file.
// The text comes with room to spare after it (simdjson then parses it without a copy).
Result<std::string> readBoundedFile(const std::filesystem::path& path, std::uint64_t maxBytes);

// Creates `dir` and any missing parents; folders it creates get `mode`, existing ones keep theirs.
Result<void> createDirectories(const std::filesystem::path& dir, mode_t mode = 0700);

} // namespace tarnwick::platform

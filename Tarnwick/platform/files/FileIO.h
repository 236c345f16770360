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

// Writes a temporary file in the same folder, fsyncs it and renames it over `path`.
// Creates no folder. Errors carry domain "posix" and the errno.
Result<void> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0600);

// Reads a regular file of at most `maxBytes` bytes; opens without blocking (a FIFO never stalls
// the caller) and fails with EFBIG when the file is larger, EINVAL when it is not a regular file.
Result<std::string> readBoundedFile(const std::filesystem::path& path, std::uint64_t maxBytes);

// Creates `dir` and any missing parents; folders it creates get `mode`, existing ones keep theirs.
Result<void> createDirectories(const std::filesystem::path& dir, mode_t mode = 0700);

} // namespace tarnwick::platform

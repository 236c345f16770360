#pragma once

// What tells a session log read before from another file, or from the same file rewritten, at
// the same path: the file it is (device and inode), when its metadata last changed, and a
// fingerprint of the bytes read so far. Kept per log in the analytics index.
#include "platform/core/Result.h"

#include <cstdint>
#include <filesystem>

namespace tarnwick::analytics {

struct LogIdentity
{
    // The fingerprint covers at most this many bytes at the start of a log and as many just
    // before the offset reading stopped at.
    static constexpr std::uint64_t fingerprintSpan = 4096;

    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    double changeTime = 0;         // status change time, seconds since 1970, fraction kept
    std::uint64_t fingerprint = 0; // fingerprintOf() at the offset reading stopped at

    // A digest of the first fingerprintSpan bytes of `path` before `offset` and the last ones
    // before it. Fails with domain "posix" and the errno of the open or read that failed, or
    // ENODATA when the file ends before `offset`.
    static platform::Result<std::uint64_t> fingerprintOf(const std::filesystem::path& path, std::uint64_t offset);

    bool operator==(const LogIdentity&) const = default;
};

} // namespace tarnwick::analytics

#include "analytics/LogIdentity.h"

#include "analytics/WordDigest.h"
#include "platform/files/FileDescriptor.h"
#include "platform/files/FileIO.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tarnwick::analytics {
namespace {

// Reads `length` bytes at `at` into `buffer`; the errno of a failure, ENODATA at the end of the file.
int readFully(int fd, char* buffer, std::size_t length, std::uint64_t at)
{
    while (length > 0) {
        const ssize_t count = ::pread(fd, buffer, length, static_cast<off_t>(at));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return errno;
        if (count == 0)
            return ENODATA;
        buffer += count;
        length -= static_cast<std::size_t>(count);
        at += static_cast<std::uint64_t>(count);
    }
    return 0;
}

} // namespace

platform::Result<std::uint64_t> LogIdentity::fingerprintOf(const std::filesystem::path& path, std::uint64_t offset)
{
    // Non-blocking, as the scan opens logs: a FIFO in a log's place must not stall it.
    const platform::FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.isOpen())
        return platform::posixError(errno, "Could not open", path);
    std::array<char, fingerprintSpan> bytes;
    WordDigest digest;
    digest.add(offset);
    const std::uint64_t head = std::min(offset, fingerprintSpan);
    if (const int failure = readFully(fd.get(), bytes.data(), head, 0))
        return platform::posixError(failure, "Could not read", path);
    digest.add(std::string_view(bytes.data(), head));
    if (offset > fingerprintSpan) {
        const std::uint64_t tailStart = std::max(offset - fingerprintSpan, fingerprintSpan);
        const std::uint64_t tail = offset - tailStart;
        if (const int failure = readFully(fd.get(), bytes.data(), tail, tailStart))
            return platform::posixError(failure, "Could not read", path);
        digest.add(std::string_view(bytes.data(), tail));
    }
    return digest.value();
}

} // namespace tarnwick::analytics

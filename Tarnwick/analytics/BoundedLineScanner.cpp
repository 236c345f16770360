#include "analytics/BoundedLineScanner.h"

#include "platform/files/FileDescriptor.h"
#include "platform/files/FileIO.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tarnwick::analytics {
namespace {

using platform::Error;
using platform::posixError;

static_assert(BoundedLineScanner::chunkSize <= BoundedLineScanner::maxLineLength,
              "a line inside one chunk is handed over uncut");

// Appends as much of `segment` as the line cap still allows; the rest is dropped.
void appendCapped(std::string& line, const char* segment, std::size_t length)
{
    if (line.size() >= BoundedLineScanner::maxLineLength)
        return;
    line.append(segment, std::min(length, BoundedLineScanner::maxLineLength - line.size()));
}

} // namespace

platform::Result<std::uint64_t> BoundedLineScanner::scan(const std::filesystem::path& path, std::uint64_t startOffset,
                                                         const LineHandler& handleLine)
{
    // Non-blocking open so that a FIFO put in place of a log never stalls the scan.
    const platform::FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0)
        return posixError(errno, "Could not open", path);
    struct stat info = {};
    if (::fstat(fd.get(), &info) != 0)
        return posixError(errno, "Could not inspect", path);
    if (!S_ISREG(info.st_mode))
        return posixError(EINVAL, "Not a regular file:", path);
    // No regular file reaches this far; there is nothing to read.
    if (startOffset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
        return startOffset;
    if (::lseek(fd.get(), static_cast<off_t>(startOffset), SEEK_SET) < 0)
        return posixError(errno, "Could not seek in", path);
    ::posix_fadvise(fd.get(), static_cast<off_t>(startOffset), 0, POSIX_FADV_SEQUENTIAL);

    const auto chunk = std::make_unique_for_overwrite<char[]>(chunkSize);
    // Holds only a line that crosses a chunk border; lines inside one chunk are handed over as
    // views into the chunk.
    std::string line;
    line.reserve(initialLineCapacity);
    bool lineOpen = false;
    std::uint64_t position = startOffset;
    std::uint64_t resumeOffset = startOffset;

    while (true) {
        const ssize_t count = ::read(fd.get(), chunk.get(), chunkSize);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return posixError(errno, "Could not read", path);
        }
        if (count == 0)
            break;

        const char* cursor = chunk.get();
        const char* const end = cursor + count;
        while (cursor < end) {
            const auto remaining = static_cast<std::size_t>(end - cursor);
            const auto* lineFeed = static_cast<const char*>(std::memchr(cursor, '\n', remaining));
            if (lineFeed == nullptr) {
                appendCapped(line, cursor, remaining);
                lineOpen = true;
                position += remaining;
                break;
            }
            const auto length = static_cast<std::size_t>(lineFeed - cursor);
            if (lineOpen) {
                appendCapped(line, cursor, length);
                handleLine(std::string_view(line));
                line.clear();
                lineOpen = false;
            } else {
                handleLine(std::string_view(cursor, length));
            }
            position += length + 1;
            resumeOffset = position;
            cursor = lineFeed + 1;
        }
    }
    return resumeOffset;
}

} // namespace tarnwick::analytics

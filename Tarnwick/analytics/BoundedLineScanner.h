#pragma once

// Reads a session log from a byte offset in fixed 1 MiB chunks and hands every complete line to a
// callback, at most 4 MiB of it, so memory stays bounded however large the file or a line is.
// Stateless: each call owns its descriptor and buffers until it returns.
#include "platform/core/Result.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

namespace tarnwick::analytics {

class BoundedLineScanner
{
public:
    static constexpr std::size_t chunkSize = 1 << 20;
    static constexpr std::size_t maxLineLength = 4 << 20; // longer lines keep their first 4 MiB
    static constexpr std::size_t initialLineCapacity = 8192;

    // Receives one line without its line feed (a carriage return before it stays). The view is
    // valid only during the call.
    using LineHandler = std::function<void(std::string_view line)>;

    BoundedLineScanner() = delete;

    // Reads `path` from `startOffset` to its end, calling `handleLine` in file order for every
    // line that ends with a line feed, and returns the offset just after the last such line feed:
    // bytes after it (a line still being written) are left for the next call. A start offset at
    // or past the end returns that offset. Fails with domain "posix" and the errno of the open,
    // seek or read that failed (EINVAL for something that is not a regular file); lines handed
    // over before a read failure stay handed over.
    static platform::Result<std::uint64_t> scan(const std::filesystem::path& path, std::uint64_t startOffset,
                                                const LineHandler& handleLine);
};

} // namespace tarnwick::analytics

#pragma once

// Where a request head ends in the bytes a connection has received so far. The head and the
// empty line after it must fit in 8192 bytes; whatever follows the empty line is ignored.
#include <cstddef>
#include <string_view>

namespace tarnwick::companion {

struct CompanionRequestHead
{
    static constexpr std::size_t maximumSize = 8192; // the head with its CR LF CR LF
    static constexpr std::size_t readSize = 4096;    // the most one read asks for

    enum class Status
    {
        incomplete, // read more
        complete,   // `length` bytes of head, then the empty line
        tooLarge,   // no empty line within the first 8192 bytes: close without a reply
    };

    Status status = Status::incomplete;
    std::size_t length = 0;

    // `searched` bytes at the start of `received` are known to hold no CR LF CR LF.
    static CompanionRequestHead find(std::string_view received, std::size_t searched = 0);

    // How many bytes the next read may ask for: at most `readSize`, and never so many that the
    // buffer grows past one byte over the cap. Whether a head fits therefore does not depend on
    // how the peer's bytes were cut into segments.
    static std::size_t nextReadSize(std::size_t received);
};

} // namespace tarnwick::companion

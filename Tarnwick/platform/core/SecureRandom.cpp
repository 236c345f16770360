#include "platform/core/SecureRandom.h"

#include <cerrno>
#include <sys/random.h>

namespace tarnwick::platform {

std::optional<std::uint32_t> secureRandomWord()
{
    std::uint32_t word = 0;
    auto* at = reinterpret_cast<unsigned char*>(&word);
    std::size_t missing = sizeof word;
    while (missing > 0) {
        const ssize_t got = ::getrandom(at, missing, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        at += got;
        missing -= static_cast<std::size_t>(got);
    }
    return word;
}

std::optional<std::uint32_t> uniformBelow(std::uint32_t bound,
                                          const std::function<std::optional<std::uint32_t>()>& next)
{
    if (bound == 0)
        return std::nullopt;
    // 2^32 - (2^32 mod bound): the words below it map onto each result equally often.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % bound);
    // A word is refused with a chance below one half, so 64 refusals in a row mean a broken source.
    for (int attempt = 0; attempt < 64; ++attempt) {
        const auto word = next();
        if (!word)
            return std::nullopt;
        if (*word < limit)
            return static_cast<std::uint32_t>(*word % bound);
    }
    return std::nullopt;
}

} // namespace tarnwick::platform

#pragma once

// The token counts of one request or one aggregate, split by kind.
#include <cstdint>

namespace tarnwick::analytics {

struct TokenCounters
{
    std::uint64_t input = 0;        // Codex includes the cached tokens here; Claude does not
    std::uint64_t cached = 0;       // served from the prompt cache
    std::uint64_t cacheWrite5m = 0; // written to the cache with a five-minute lifetime
    std::uint64_t cacheWrite1h = 0; // written with a one-hour lifetime (always 0 for Codex)
    std::uint64_t output = 0;
    std::uint64_t total = 0; // the request's total as the line handler computes it

    bool operator==(const TokenCounters&) const = default;
};

} // namespace tarnwick::analytics

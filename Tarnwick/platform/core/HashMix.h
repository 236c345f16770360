#pragma once

// Hashing a value of several parts: each part's hash folded into a running seed.
#include <cstddef>

namespace tarnwick::platform {

constexpr std::size_t hashMixed(std::size_t seed, std::size_t hash)
{
    return seed ^ (hash + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

} // namespace tarnwick::platform

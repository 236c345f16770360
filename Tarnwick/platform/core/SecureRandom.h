#pragma once

// Random numbers from the system's cryptographically secure source (getrandom).
#include <cstdint>
#include <functional>
#include <optional>

namespace tarnwick::platform {

// 32 random bits; nothing when the kernel cannot give any (never expected on Linux 3.17 or later).
std::optional<std::uint32_t> secureRandomWord();

// A number drawn uniformly from 0 ... bound - 1 out of 32-bit words from `next`, without modulo
// bias: words at or above the largest multiple of `bound` are drawn again. Nothing when `next`
// gives nothing, refuses 64 words in a row, or `bound` is 0.
std::optional<std::uint32_t> uniformBelow(std::uint32_t bound,
                                          const std::function<std::optional<std::uint32_t>()>& next);

} // namespace tarnwick::platform

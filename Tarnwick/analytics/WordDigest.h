#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace tarnwick::analytics {

// A 64-bit digest of a stream of bytes, taken eight at a time: each word is folded into the state
// with a 128-bit multiplication. Enough to tell accidental changes apart, and many times faster
// than hashing byte by byte.
class WordDigest
{
public:
    void add(std::string_view bytes)
    {
        while (bytes.size() >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes.data(), 8);
            mix(word);
            bytes.remove_prefix(8);
        }
        std::uint64_t tail = 0;
        std::memcpy(&tail, bytes.data(), bytes.size());
        mix(tail ^ (std::uint64_t{bytes.size()} << 56)); // the length tells "a" from "a\0"
    }
    void add(std::uint64_t value) { mix(value); }

    std::uint64_t value() const { return m_state; }

private:
    void mix(std::uint64_t word)
    {
        const unsigned __int128 product =
            static_cast<unsigned __int128>(m_state ^ word) * 0x9e3779b97f4a7c15; // 2^64 / golden ratio
        m_state = static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
    }

    std::uint64_t m_state = 0x243f6a8885a308d3; // fraction of pi
};

} // namespace tarnwick::analytics

#pragma once

// Identity of a view across rebuilds: its path in the tree, with explicit keys (View::id, forEach)
// in place of positions where given. View state, hover, focus and animations are kept by identity.
#include <bit>
#include <cstdint>
#include <string_view>

namespace tarnwick::ui {

using Identity = std::uint64_t;

// A stable 64-bit mix of two values.
constexpr std::uint64_t mixIdentity(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t x = a ^ (b + 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2));
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    x ^= x >> 31;
    return x;
}

// The bits of a double, for mixing into a hash.
constexpr std::uint64_t bitsOf(double v)
{
    return std::bit_cast<std::uint64_t>(v);
}

// An explicit identity key: text or a number.
struct IdKey
{
    std::uint64_t value = 0;

    constexpr IdKey(std::uint64_t number) : value(mixIdentity(0x6e756d626572ull, number)) {}
    constexpr IdKey(int number) : IdKey(static_cast<std::uint64_t>(static_cast<std::int64_t>(number))) {}
    constexpr IdKey(std::string_view text) : value(hashText(text)) {}
    constexpr IdKey(const char* text) : IdKey(std::string_view(text)) {}

    bool operator==(const IdKey&) const = default;

private:
    static constexpr std::uint64_t hashText(std::string_view text)
    {
        std::uint64_t hash = 0xcbf29ce484222325ull;
        for (char c : text) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 0x100000001b3ull;
        }
        return mixIdentity(0x74657874ull, hash);
    }
};

} // namespace tarnwick::ui

#pragma once

// Byte-level lookups of one quoted key in one raw JSON line, without parsing the line: the first
// occurrence of the key wins and malformed input gives absent or 0, never an error. Stateless.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::analytics {

class PrefixParser
{
public:
    // A byte position inside a line, counted from 0.
    using Position = std::ptrdiff_t;

    PrefixParser() = delete;

    // The first occurrence of `needle` at or after `from`; none when the needle is empty or `from`
    // is negative or leaves too few bytes.
    static std::optional<Position> find(std::string_view needle, std::string_view line, Position from);

    // True when the needle's bytes occur anywhere in the line; an empty needle is never found.
    static bool contains(std::string_view needle, std::string_view line);

    // The string value of the first `"key"` at or after `after`, when a colon (only whitespace
    // around it) and a quoted value follow. A backslash keeps the next byte as it is (escapes are
    // not translated); invalid UTF-8 becomes U+FFFD. A value that is not a string, or has no
    // closing quote, gives none.
    static std::optional<std::string> string(std::string_view key, std::string_view line, Position after);

    // The same without allocating in the common case: the result views `line` when the value has
    // no backslash and is valid UTF-8, else `scratch`, which it overwrites. Valid until either
    // changes.
    static std::optional<std::string_view> string(std::string_view key, std::string_view line, Position after,
                                                  std::string& scratch);

    // The decimal digits after the first colon that follows the first `"key"` at or after `after`
    // (any bytes may stand between key and colon, whitespace after it). 0 when there is no key,
    // colon or digit, or when the value exceeds 2^64 - 1; "12.5" gives 12.
    static std::uint64_t unsignedValue(std::string_view key, std::string_view line, Position after);

    // The position of the first "{" anywhere after the first `"key"` in the line. Reads that start
    // there are not confined to that object.
    static std::optional<Position> objectStart(std::string_view key, std::string_view line);
};

} // namespace tarnwick::analytics

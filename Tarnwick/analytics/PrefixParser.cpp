#include "analytics/PrefixParser.h"

#include <cstring>

namespace tarnwick::analytics {
namespace {

using Position = PrefixParser::Position;

bool isWhitespace(char byte)
{
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
}

std::size_t skipWhitespace(std::string_view line, std::size_t at)
{
    while (at < line.size() && isWhitespace(line[at]))
        ++at;
    return at;
}

// The index just after the first `"key"` at or after `from`. Keys are short constants, so the
// quoted needle is built on the stack.
std::optional<std::size_t> afterQuotedKey(std::string_view key, std::string_view line, Position from)
{
    constexpr std::size_t inlineCapacity = 128;
    char inlineNeedle[inlineCapacity];
    std::string longNeedle;
    std::string_view needle;
    if (key.size() + 2 <= inlineCapacity) {
        inlineNeedle[0] = '"';
        if (!key.empty())
            std::memcpy(inlineNeedle + 1, key.data(), key.size());
        inlineNeedle[key.size() + 1] = '"';
        needle = std::string_view(inlineNeedle, key.size() + 2);
    } else {
        longNeedle.reserve(key.size() + 2);
        longNeedle.append(1, '"').append(key).append(1, '"');
        needle = longNeedle;
    }
    const auto at = PrefixParser::find(needle, line, from);
    if (!at)
        return std::nullopt;
    return static_cast<std::size_t>(*at) + needle.size();
}

// The length of the well-formed UTF-8 sequence at `at`, or, with `valid` false, of the maximal
// ill-formed subpart there (the bytes one U+FFFD replaces, as the Unicode standard recommends).
std::size_t sequenceLength(std::string_view bytes, std::size_t at, bool& valid)
{
    const auto lead = static_cast<unsigned char>(bytes[at]);
    valid = true;
    if (lead < 0x80)
        return 1;
    std::size_t needed = 0;
    unsigned char lower = 0x80;
    unsigned char upper = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        lower = lead == 0xE0 ? 0xA0 : 0x80; // no overlong forms
        upper = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
        lower = lead == 0xF0 ? 0x90 : 0x80;
        upper = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    } else {
        valid = false;
        return 1;
    }
    std::size_t length = 1;
    while (length <= needed && at + length < bytes.size()) {
        const auto next = static_cast<unsigned char>(bytes[at + length]);
        if (next < lower || next > upper)
            break;
        lower = 0x80;
        upper = 0xBF;
        ++length;
    }
    valid = length == needed + 1;
    return length;
}

bool isValidUtf8(std::string_view bytes)
{
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            ++at;
            continue;
        }
        bool valid = true;
        at += sequenceLength(bytes, at, valid);
        if (!valid)
            return false;
    }
    return true;
}

void appendRepairedUtf8(std::string& out, std::string_view bytes)
{
    static constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::size_t at = 0;
    while (at < bytes.size()) {
        bool valid = true;
        const std::size_t length = sequenceLength(bytes, at, valid);
        if (valid)
            out.append(bytes.substr(at, length));
        else
            out.append(replacement);
        at += length;
    }
}

// Keeps `scratch` as valid UTF-8, replacing what is not.
void repairInPlace(std::string& scratch)
{
    if (isValidUtf8(scratch))
        return;
    std::string repaired;
    repaired.reserve(scratch.size() + 8);
    appendRepairedUtf8(repaired, scratch);
    scratch.swap(repaired);
}

} // namespace

std::optional<Position> PrefixParser::find(std::string_view needle, std::string_view line, Position from)
{
    if (needle.empty() || from < 0)
        return std::nullopt;
    const auto start = static_cast<std::size_t>(from);
    if (start > line.size() || line.size() - start < needle.size())
        return std::nullopt;
    const void* hit = ::memmem(line.data() + start, line.size() - start, needle.data(), needle.size());
    if (hit == nullptr)
        return std::nullopt;
    return static_cast<const char*>(hit) - line.data();
}

bool PrefixParser::contains(std::string_view needle, std::string_view line)
{
    return find(needle, line, 0).has_value();
}

std::optional<std::string_view> PrefixParser::string(std::string_view key, std::string_view line, Position after,
                                                     std::string& scratch)
{
    const auto afterKey = afterQuotedKey(key, line, after);
    if (!afterKey)
        return std::nullopt;
    std::size_t at = skipWhitespace(line, *afterKey);
    if (at >= line.size() || line[at] != ':')
        return std::nullopt;
    at = skipWhitespace(line, at + 1);
    if (at >= line.size() || line[at] != '"')
        return std::nullopt;
    ++at;
    if (at == line.size())
        return std::nullopt;

    // Common case: no backslash before the closing quote, so the value is a slice of the line.
    const auto* quote = static_cast<const char*>(std::memchr(line.data() + at, '"', line.size() - at));
    if (quote == nullptr)
        return std::nullopt;
    const auto quoteAt = static_cast<std::size_t>(quote - line.data());
    if (std::memchr(line.data() + at, '\\', quoteAt - at) == nullptr) {
        const std::string_view raw = line.substr(at, quoteAt - at);
        if (isValidUtf8(raw))
            return raw;
        scratch.clear();
        appendRepairedUtf8(scratch, raw);
        return std::string_view(scratch);
    }

    scratch.clear();
    bool escaped = false;
    for (; at < line.size(); ++at) {
        const char byte = line[at];
        if (escaped) {
            scratch.push_back(byte);
            escaped = false;
        } else if (byte == '\\') {
            escaped = true;
        } else if (byte == '"') {
            repairInPlace(scratch);
            return std::string_view(scratch);
        } else {
            scratch.push_back(byte);
        }
    }
    return std::nullopt;
}

std::optional<std::string> PrefixParser::string(std::string_view key, std::string_view line, Position after)
{
    std::string scratch;
    const auto value = string(key, line, after, scratch);
    if (!value)
        return std::nullopt;
    if (value->data() == scratch.data())
        return scratch;
    return std::string(*value);
}

std::uint64_t PrefixParser::unsignedValue(std::string_view key, std::string_view line, Position after)
{
    const auto afterKey = afterQuotedKey(key, line, after);
    if (!afterKey || *afterKey >= line.size())
        return 0;
    const auto* colon = static_cast<const char*>(std::memchr(line.data() + *afterKey, ':', line.size() - *afterKey));
    if (colon == nullptr)
        return 0;
    std::size_t at = skipWhitespace(line, static_cast<std::size_t>(colon - line.data()) + 1);
    std::uint64_t value = 0;
    for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at) {
        if (__builtin_mul_overflow(value, 10u, &value) ||
            __builtin_add_overflow(value, static_cast<unsigned>(line[at] - '0'), &value))
            return 0;
    }
    return value;
}

std::optional<Position> PrefixParser::objectStart(std::string_view key, std::string_view line)
{
    const auto afterKey = afterQuotedKey(key, line, 0);
    if (!afterKey || *afterKey >= line.size())
        return std::nullopt;
    const auto* brace = static_cast<const char*>(std::memchr(line.data() + *afterKey, '{', line.size() - *afterKey));
    if (brace == nullptr)
        return std::nullopt;
    return brace - line.data();
}

} // namespace tarnwick::analytics

#pragma once

// The fallback mark drawn for a provider that has no logo image.
#include <optional>
#include <string_view>

namespace tarnwick::limits {

enum class ProviderGlyph
{
    ring,
    asterisk,
    cursor,
    letter,
};

constexpr std::string_view rawValue(ProviderGlyph glyph)
{
    switch (glyph) {
    case ProviderGlyph::ring:
        return "ring";
    case ProviderGlyph::asterisk:
        return "asterisk";
    case ProviderGlyph::cursor:
        return "cursor";
    case ProviderGlyph::letter:
        return "letter";
    }
    return "ring";
}

constexpr std::optional<ProviderGlyph> providerGlyphFromRaw(std::string_view raw)
{
    for (const auto glyph :
         {ProviderGlyph::ring, ProviderGlyph::asterisk, ProviderGlyph::cursor, ProviderGlyph::letter})
        if (rawValue(glyph) == raw)
            return glyph;
    return std::nullopt;
}

} // namespace tarnwick::limits

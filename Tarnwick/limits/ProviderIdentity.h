#pragma once

// How one provider is named and shown; the built-in Codex and Claude identities.
#include "limits/ProviderGlyph.h"
#include "limits/ProviderKind.h"
#include "platform/core/HashMix.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::limits {

struct ProviderIdentity
{
    std::string id;       // "codex", "claude" or a catalogue id such as "openrouter"
    std::string name;     // display name
    std::string colorHex; // six hexadecimal digits, no leading '#'
    ProviderGlyph glyph = ProviderGlyph::letter;
    std::optional<ProviderKind> analyticsKind; // absent for providers without local logs

    static ProviderIdentity codex() { return {"codex", "Codex", "4C8DFF", ProviderGlyph::ring, ProviderKind::codex}; }
    static ProviderIdentity claude()
    {
        return {"claude", "Claude", "FF7A50", ProviderGlyph::asterisk, ProviderKind::claude};
    }
    static ProviderIdentity forKind(ProviderKind kind) { return kind == ProviderKind::codex ? codex() : claude(); }

    bool operator==(const ProviderIdentity&) const = default;
};

} // namespace tarnwick::limits

template <> struct std::hash<tarnwick::limits::ProviderIdentity>
{
    std::size_t operator()(const tarnwick::limits::ProviderIdentity& identity) const noexcept
    {
        std::size_t seed = 0;
        const auto mix = [&seed](std::size_t h) { seed = tarnwick::platform::hashMixed(seed, h); };
        const std::hash<std::string_view> text;
        mix(text(identity.id));
        mix(text(identity.name));
        mix(text(identity.colorHex));
        mix(text(rawValue(identity.glyph)));
        mix(identity.analyticsKind.has_value());
        if (identity.analyticsKind)
            mix(text(rawValue(*identity.analyticsKind)));
        return seed;
    }
};

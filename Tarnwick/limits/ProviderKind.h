#pragma once

// The two providers whose local session logs the analytics subsystem reads.
#include <array>
#include <optional>
#include <string_view>

namespace tarnwick::limits {

enum class ProviderKind
{
    codex,
    claude,
};

// Every kind, in display order.
inline constexpr std::array<ProviderKind, 2> allProviderKinds{ProviderKind::codex, ProviderKind::claude};

// The stored form, also the kind's id: "codex" or "claude".
constexpr std::string_view rawValue(ProviderKind kind)
{
    return kind == ProviderKind::codex ? "codex" : "claude";
}

constexpr std::optional<ProviderKind> providerKindFromRaw(std::string_view raw)
{
    if (raw == "codex")
        return ProviderKind::codex;
    if (raw == "claude")
        return ProviderKind::claude;
    return std::nullopt;
}

constexpr std::string_view displayName(ProviderKind kind)
{
    return kind == ProviderKind::codex ? "Codex" : "Claude";
}

// The tool that writes the kind's session logs.
constexpr std::string_view harnessName(ProviderKind kind)
{
    return kind == ProviderKind::codex ? "Codex" : "Claude Code";
}

} // namespace tarnwick::limits

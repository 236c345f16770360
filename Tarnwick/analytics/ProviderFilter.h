#pragma once

// Which providers the dashboard shows; the user's choice in its segmented selector.
#include "limits/ProviderKind.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace tarnwick::analytics {

enum class ProviderFilter
{
    both,
    codex,
    claude,
};

// Every filter, in the selector's order.
inline constexpr std::array<ProviderFilter, 3> allProviderFilters{ProviderFilter::both, ProviderFilter::codex,
                                                                  ProviderFilter::claude};

// The filter's id and the selector's label: "Both", "Codex" or "Claude".
constexpr std::string_view rawValue(ProviderFilter filter)
{
    switch (filter) {
    case ProviderFilter::codex:
        return "Codex";
    case ProviderFilter::claude:
        return "Claude";
    case ProviderFilter::both:
        break;
    }
    return "Both";
}

// Exact, case-sensitive match of a raw value.
constexpr std::optional<ProviderFilter> providerFilterFromRaw(std::string_view raw)
{
    for (const ProviderFilter filter : allProviderFilters)
        if (rawValue(filter) == raw)
            return filter;
    return std::nullopt;
}

inline constexpr std::array<limits::ProviderKind, 1> codexOnlyKinds{limits::ProviderKind::codex};
inline constexpr std::array<limits::ProviderKind, 1> claudeOnlyKinds{limits::ProviderKind::claude};

// The selected kinds, in ProviderKind order.
constexpr std::span<const limits::ProviderKind> providers(ProviderFilter filter)
{
    switch (filter) {
    case ProviderFilter::codex:
        return codexOnlyKinds;
    case ProviderFilter::claude:
        return claudeOnlyKinds;
    case ProviderFilter::both:
        break;
    }
    return limits::allProviderKinds;
}

constexpr bool includes(ProviderFilter filter, limits::ProviderKind kind)
{
    return filter == ProviderFilter::both || (filter == ProviderFilter::codex) == (kind == limits::ProviderKind::codex);
}

} // namespace tarnwick::analytics

#pragma once

// How far the program supports a provider of the catalogue.
#include <array>
#include <optional>
#include <string_view>

namespace tarnwick::limits {

enum class ProviderConnectivity
{
    live,          // live limits read by a built-in client (Codex, Claude)
    localActivity, // activity read from local files (Cursor)
    connectable,   // connected with an API key; its usage is read when it has an APIUsageSpec
    cataloged,     // listed only
};

inline constexpr std::array<ProviderConnectivity, 4> allProviderConnectivities{
    ProviderConnectivity::live,
    ProviderConnectivity::localActivity,
    ProviderConnectivity::connectable,
    ProviderConnectivity::cataloged,
};

constexpr std::string_view rawValue(ProviderConnectivity connectivity)
{
    switch (connectivity) {
    case ProviderConnectivity::live:
        return "live";
    case ProviderConnectivity::localActivity:
        return "localActivity";
    case ProviderConnectivity::connectable:
        return "connectable";
    case ProviderConnectivity::cataloged:
        return "cataloged";
    }
    return "cataloged";
}

// Nothing for any other text; comparison is exact.
constexpr std::optional<ProviderConnectivity> providerConnectivityFromRaw(std::string_view raw)
{
    for (const auto connectivity : allProviderConnectivities)
        if (rawValue(connectivity) == raw)
            return connectivity;
    return std::nullopt;
}

} // namespace tarnwick::limits

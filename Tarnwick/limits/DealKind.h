#pragma once

// What kind of change a detected deal is. Only reset and boost are detected; nerf still decodes.
#include <optional>
#include <string_view>

namespace tarnwick::limits {

enum class DealKind
{
    reset,
    boost,
    nerf,
};

constexpr std::string_view rawValue(DealKind kind)
{
    switch (kind) {
    case DealKind::reset:
        return "reset";
    case DealKind::boost:
        return "boost";
    case DealKind::nerf:
        return "nerf";
    }
    return "reset";
}

constexpr std::optional<DealKind> dealKindFromRaw(std::string_view raw)
{
    if (raw == "reset")
        return DealKind::reset;
    if (raw == "boost")
        return DealKind::boost;
    if (raw == "nerf")
        return DealKind::nerf;
    return std::nullopt;
}

constexpr std::string_view displayName(DealKind kind)
{
    switch (kind) {
    case DealKind::reset:
        return "Reset drop";
    case DealKind::boost:
        return "Boost";
    case DealKind::nerf:
        return "Cap watch";
    }
    return "Reset drop";
}

} // namespace tarnwick::limits

#pragma once

// Whether a price came from the model's own price-table row or from a similar model's row.
#include <optional>
#include <string_view>

namespace tarnwick::analytics {

enum class PricingQuality
{
    exact,
    proxy,
};

constexpr std::string_view rawValue(PricingQuality quality)
{
    return quality == PricingQuality::exact ? "exact" : "proxy";
}

constexpr std::optional<PricingQuality> pricingQualityFromRaw(std::string_view raw)
{
    if (raw == "exact")
        return PricingQuality::exact;
    if (raw == "proxy")
        return PricingQuality::proxy;
    return std::nullopt;
}

} // namespace tarnwick::analytics

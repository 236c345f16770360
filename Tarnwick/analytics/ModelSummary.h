#pragma once

// The totals of one provider, harness and model over a dashboard period, or the folded row that
// sums the models left out of the display list.
#include "analytics/CostBreakdown.h"
#include "analytics/PricingQuality.h"
#include "limits/ProviderKind.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::analytics {

struct ModelSummary
{
    // A folded row's model text begins with this.
    static constexpr std::string_view foldedPrefix = "Other (";

    std::optional<limits::ProviderKind> provider; // absent only on a folded row over both providers
    std::string harness;                          // "Mixed" on a folded row over both providers
    std::string model;                            // "Other (N models)" on the folded row
    std::uint64_t tokens = 0;
    double apiEquivalent = 0; // US dollars
    double share = 0;         // tokens / the snapshot's total tokens, 0 when that is 0
    CostBreakdown costs;
    PricingQuality pricingQuality = PricingQuality::exact;
    std::string pricingReference; // distinct references, sorted, joined by ", "
    std::int64_t events = 0;
    std::int64_t sessions = 0;
    std::uint64_t input = 0;
    std::uint64_t cached = 0;
    std::uint64_t cacheWrite = 0; // both cache-write lifetimes
    std::uint64_t output = 0;

    // provider raw value (or "mixed") | harness | model
    std::string id() const
    {
        std::string text(provider ? limits::rawValue(*provider) : std::string_view("mixed"));
        text.reserve(text.size() + harness.size() + model.size() + 2);
        text += '|';
        text += harness;
        text += '|';
        text += model;
        return text;
    }

    bool isFolded() const { return model.starts_with(foldedPrefix); }

    bool operator==(const ModelSummary&) const = default;
};

} // namespace tarnwick::analytics

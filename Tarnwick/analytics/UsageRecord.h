#pragma once

// The unit of usage analytics: one local day, one provider, one harness and one model, with its
// tokens, priced cost, request and session counts and surcharge counts.
#include "analytics/CostBreakdown.h"
#include "analytics/PricingQuality.h"
#include "limits/ProviderKind.h"

#include <cstdint>
#include <string>

namespace tarnwick::analytics {

struct UsageRecord
{
    std::string day; // local calendar day "yyyy-MM-dd"
    limits::ProviderKind provider = limits::ProviderKind::codex;
    std::string harness; // harnessName(provider): "Codex" or "Claude Code"
    std::string model;   // as the line handler recorded it
    std::uint64_t input = 0;
    std::uint64_t cached = 0;
    std::uint64_t cacheWrite5m = 0;
    std::uint64_t cacheWrite1h = 0;
    std::uint64_t output = 0;
    std::uint64_t tokens = 0;
    CostBreakdown costs;
    std::int64_t events = 0;   // distinct requests (Codex) or assistant messages (Claude)
    std::int64_t sessions = 0; // distinct contributing sessions
    PricingQuality pricingQuality = PricingQuality::exact;
    std::string pricingReference; // price-table labels used, joined by ", "
    std::int64_t longContextEvents = 0;
    std::int64_t fastEvents = 0;
    std::int64_t usInferenceEvents = 0;

    // day|provider|harness|model, nothing escaped: the key records are aggregated under.
    std::string id() const;
    // costs.input + costs.cached + costs.cacheWrite + costs.output, added in that order.
    double apiEquivalent() const { return costs.input + costs.cached + costs.cacheWrite + costs.output; }

    // Folds a record with the same id into this one. Counts saturate at their type's limits
    // instead of wrapping. A proxy-priced addend makes this record proxy and appends its
    // reference unless the reference already contains it; an exact addend changes neither.
    void add(const UsageRecord& other);
    // Whether add(other) would carry a token count past 2^64 - 1 (and so saturate it).
    bool addOverflows(const UsageRecord& other) const;

    bool operator==(const UsageRecord&) const = default;
};

} // namespace tarnwick::analytics

#pragma once

// The public pay-per-use rates and surcharge multipliers that apply to one request, as the
// pricing catalogue quotes them, and the arithmetic that prices the request's tokens.
#include "analytics/CostBreakdown.h"
#include "analytics/PricingQuality.h"
#include "analytics/TokenCounters.h"

#include <string_view>

namespace tarnwick::analytics {

struct PricingQuote
{
    // US dollars per 1,000,000 tokens.
    double inputRate = 0;
    double cachedRate = 0;
    double cacheWrite5mRate = 0;
    double cacheWrite1hRate = 0;
    double outputRate = 0;
    PricingQuality quality = PricingQuality::exact; // proxy: a similar model's prices were used
    std::string_view reference;                     // the price row's label; static storage
    bool inputIncludesCached = false;               // the input count already holds the cached tokens
    double inputMultiplier = 1;                     // long-context factor on input, cached and cache writes
    double outputMultiplier = 1;                    // long-context factor on output
    double speedMultiplier = 1;                     // fast mode and US inference, on every component

    // The request's cost in US dollars. Cached tokens are taken out of the priced input only
    // when the input holds them and is not smaller than them; counters.total is not used.
    CostBreakdown cost(const TokenCounters& counters) const;

    bool operator==(const PricingQuote&) const = default;
};

} // namespace tarnwick::analytics

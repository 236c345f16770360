#include "analytics/PricingQuote.h"

namespace tarnwick::analytics {

CostBreakdown PricingQuote::cost(const TokenCounters& counters) const
{
    const auto input = static_cast<double>(counters.input);
    const auto cached = static_cast<double>(counters.cached);
    const auto cacheWrite5m = static_cast<double>(counters.cacheWrite5m);
    const auto cacheWrite1h = static_cast<double>(counters.cacheWrite1h);
    const auto output = static_cast<double>(counters.output);
    const double pricedInput = inputIncludesCached && counters.input >= counters.cached ? input - cached : input;

    // Products in this order, divided last, so that sums match the stored reports to the bit.
    CostBreakdown costs;
    costs.input = inputRate * pricedInput * inputMultiplier * speedMultiplier / 1'000'000;
    costs.cached = speedMultiplier * (inputMultiplier * (cachedRate * cached)) / 1'000'000;
    costs.cacheWrite = speedMultiplier *
                       (inputMultiplier * (cacheWrite5mRate * cacheWrite5m + cacheWrite1hRate * cacheWrite1h)) /
                       1'000'000;
    costs.output = speedMultiplier * (outputMultiplier * (outputRate * output)) / 1'000'000;
    return costs;
}

} // namespace tarnwick::analytics

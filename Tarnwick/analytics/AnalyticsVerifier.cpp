#include "analytics/AnalyticsVerifier.h"

#include "analytics/PricingCatalog.h"

#include <cmath>
#include <string_view>

namespace tarnwick::analytics {

std::vector<std::string> AnalyticsVerifier::syntheticIssues()
{
    using limits::ProviderKind;
    struct Check
    {
        ProviderKind provider;
        std::string_view model;
        std::string_view day;
        TokenCounters counters;
        double expectedDollars;
        std::string_view failure;
    };
    // The Terra rows' cut-over (2 + 12 after it, 2.5 + 15 before) and Claude's arithmetic, where
    // cached tokens are not taken out of input (10 + 1 + 12.5 + 20 + 50).
    static constexpr Check checks[] = {
        {ProviderKind::codex,
         "gpt-5.6-terra",
         "2026-08-20",
         {.input = 1'000'000, .output = 1'000'000},
         14,
         "current Terra pricing test failed"},
        {ProviderKind::codex,
         "gpt-5.6-terra",
         "2026-07-29",
         {.input = 1'000'000, .output = 1'000'000},
         17.5,
         "launch Terra pricing test failed"},
        {ProviderKind::claude,
         "claude-fable-5",
         "2026-08-20",
         {.input = 1'000'000,
          .cached = 1'000'000,
          .cacheWrite5m = 1'000'000,
          .cacheWrite1h = 1'000'000,
          .output = 1'000'000},
         93.5,
         "Claude Fable pricing test failed"},
    };

    std::vector<std::string> issues;
    for (const Check& check : checks) {
        const CostBreakdown costs =
            PricingCatalog::quote(check.provider, check.model, check.day, false, false, false).cost(check.counters);
        const double total = costs.input + costs.cached + costs.cacheWrite + costs.output;
        if (!(std::fabs(total - check.expectedDollars) <= 0.0001))
            issues.emplace_back(check.failure);
    }
    return issues;
}

} // namespace tarnwick::analytics

#pragma once

// The subscription plan assumed for one provider over a dashboard period, and what it costs there.
#include "limits/ProviderKind.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tarnwick::analytics {

struct PlanAssumption
{
    limits::ProviderKind provider = limits::ProviderKind::codex;
    std::string plan;             // the live snapshot's plan label, as the snapshot holds it
    double monthlyUSD = 0;        // 20, 30, 100 or 200
    std::int64_t coveredDays = 0; // days in both the period and the provider's recorded use, both ends counted
    double cost = 0;              // monthlyUSD pro-rated over coveredDays (PlanMath::cost)

    std::string_view id() const { return limits::rawValue(provider); }

    bool operator==(const PlanAssumption&) const = default;
};

} // namespace tarnwick::analytics

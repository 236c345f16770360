#pragma once

// One cell of the dashboard's activity heatmap: a local day's tokens, worth, dominant provider
// and brightness.
#include "limits/ProviderKind.h"
#include "platform/clock/Date.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tarnwick::analytics {

struct HeatmapDay
{
    platform::Date date; // start of the local day
    std::string day;     // "yyyy-MM-dd"
    std::uint64_t tokens = 0;
    double apiEquivalent = 0;                             // US dollars
    std::optional<limits::ProviderKind> dominantProvider; // more tokens that day, Codex on a tie; none without tokens
    double intensity = 0; // square root of the day's share of the busiest day's tokens, 0...1

    const std::string& id() const { return day; }

    bool operator==(const HeatmapDay&) const = default;
};

} // namespace tarnwick::analytics

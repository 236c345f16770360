#pragma once

// One calendar day of the dashboard's value series: what the day's usage was worth at API prices,
// the plan dollars allotted to it and the running sums.
#include "platform/clock/Date.h"

#include <cstdint>
#include <string>

namespace tarnwick::analytics {

struct DailyValuePoint
{
    platform::Date date;       // start of the local day
    std::string day;           // "yyyy-MM-dd" of date
    double codexAPI = 0;       // US dollars of the day's Codex records
    double claudeAPI = 0;      // US dollars of the day's Claude records
    double dailyPlan = 0;      // plan dollars allotted to the day
    double cumulativeAPI = 0;  // codexAPI + claudeAPI summed from the first point through this one
    double cumulativePlan = 0; // dailyPlan summed from the first point through this one
    std::uint64_t tokens = 0;  // the day's tokens, both providers

    const std::string& id() const { return day; }
    double dailyAPI() const { return codexAPI + claudeAPI; }

    bool operator==(const DailyValuePoint&) const = default;
};

} // namespace tarnwick::analytics

#pragma once

// The last seven local days' worth against the plans, in US dollars.
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::companion {

struct CompanionWeek
{
    double workUSD = 0;
    double planUSD = 0;
    std::optional<std::string> busiestDay; // short weekday name; absent without usage in the span
    std::vector<double> dailyBars;         // oldest day first, today last

    bool operator==(const CompanionWeek&) const = default;
};

} // namespace tarnwick::companion

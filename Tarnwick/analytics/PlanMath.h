#pragma once

// Pro-rating of a monthly subscription price over a number of days, for setting plan costs
// against the priced usage of the same period.
#include <cstdint>

namespace tarnwick::analytics {

class PlanMath
{
public:
    PlanMath() = delete;

    // Dollars for `inclusiveDays` days of a plan costing `monthly` dollars a month, at 12 months
    // per Gregorian year of 365.2425 days; 0 for no days or fewer.
    static double cost(double monthly, std::int64_t inclusiveDays)
    {
        if (inclusiveDays <= 0)
            return 0;
        return monthly * 12 / 365.2425 * static_cast<double>(inclusiveDays);
    }
};

} // namespace tarnwick::analytics

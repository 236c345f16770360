#include "dashboard/chart/ChartScale.h"

#include <cmath>

namespace tarnwick::dashboard::chart {
namespace {

bool usable(double lower, double upper)
{
    return std::isfinite(lower) && std::isfinite(upper) && upper != lower;
}

} // namespace

double LinearScale::position(double value) const
{
    if (!usable(domainLower, domainUpper))
        return rangeLower;
    return rangeLower + (value - domainLower) / (domainUpper - domainLower) * (rangeUpper - rangeLower);
}

double LinearScale::value(double position) const
{
    if (!usable(domainLower, domainUpper) || !usable(rangeLower, rangeUpper))
        return domainLower;
    return domainLower + (position - rangeLower) / (rangeUpper - rangeLower) * (domainUpper - domainLower);
}

double DateScale::position(platform::Date date) const
{
    return LinearScale{lower.sinceReference, upper.sinceReference, rangeLower, rangeUpper}.position(
        date.sinceReference);
}

platform::Date DateScale::date(double position) const
{
    return platform::Date{
        LinearScale{lower.sinceReference, upper.sinceReference, rangeLower, rangeUpper}.value(position)};
}

} // namespace tarnwick::dashboard::chart

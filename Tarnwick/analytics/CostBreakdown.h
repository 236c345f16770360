#pragma once

// What a request's or an aggregate's tokens cost at public pay-per-use prices, in US dollars.
namespace tarnwick::analytics {

struct CostBreakdown
{
    double input = 0;
    double cached = 0;
    double cacheWrite = 0; // both cache-write lifetimes together
    double output = 0;

    void add(const CostBreakdown& other)
    {
        input += other.input;
        cached += other.cached;
        cacheWrite += other.cacheWrite;
        output += other.output;
    }

    bool operator==(const CostBreakdown&) const = default;
};

} // namespace tarnwick::analytics

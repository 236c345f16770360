#include "analytics/UsageRecord.h"

#include <limits>

namespace tarnwick::analytics {
namespace {

void addSaturating(std::uint64_t& sum, std::uint64_t addend)
{
    if (__builtin_add_overflow(sum, addend, &sum))
        sum = std::numeric_limits<std::uint64_t>::max();
}

void addSaturating(std::int64_t& sum, std::int64_t addend)
{
    if (__builtin_add_overflow(sum, addend, &sum))
        sum = addend < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
}

} // namespace

std::string UsageRecord::id() const
{
    std::string result;
    const auto providerRaw = limits::rawValue(provider);
    result.reserve(day.size() + providerRaw.size() + harness.size() + model.size() + 3);
    result.append(day).append("|").append(providerRaw).append("|").append(harness).append("|").append(model);
    return result;
}

bool UsageRecord::addOverflows(const UsageRecord& other) const
{
    const auto overflows = [](std::uint64_t a, std::uint64_t b) {
        std::uint64_t sum = 0;
        return __builtin_add_overflow(a, b, &sum);
    };
    return overflows(input, other.input) || overflows(cached, other.cached) ||
           overflows(cacheWrite5m, other.cacheWrite5m) || overflows(cacheWrite1h, other.cacheWrite1h) ||
           overflows(output, other.output) || overflows(tokens, other.tokens);
}

void UsageRecord::add(const UsageRecord& other)
{
    addSaturating(input, other.input);
    addSaturating(cached, other.cached);
    addSaturating(cacheWrite5m, other.cacheWrite5m);
    addSaturating(cacheWrite1h, other.cacheWrite1h);
    addSaturating(output, other.output);
    addSaturating(tokens, other.tokens);
    costs.add(other.costs);
    addSaturating(events, other.events);
    addSaturating(sessions, other.sessions);
    addSaturating(longContextEvents, other.longContextEvents);
    addSaturating(fastEvents, other.fastEvents);
    addSaturating(usInferenceEvents, other.usInferenceEvents);

    if (other.pricingQuality == PricingQuality::exact)
        return;
    pricingQuality = PricingQuality::proxy;
    if (pricingReference.find(other.pricingReference) != std::string::npos)
        return;
    pricingReference += ", ";
    pricingReference += other.pricingReference;
}

} // namespace tarnwick::analytics

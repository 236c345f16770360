#include "analytics/UsageRecordJson.h"

#include "platform/json/JsonReader.h"

namespace tarnwick::analytics {

using platform::json::JsonStreamWriter;
using platform::json::ObjectReader;

void encode(JsonStreamWriter& writer, const TokenCounters& counters)
{
    writer.beginObject();
    writer.key("cacheWrite1h");
    writer.unsignedInteger(counters.cacheWrite1h);
    writer.key("cacheWrite5m");
    writer.unsignedInteger(counters.cacheWrite5m);
    writer.key("cached");
    writer.unsignedInteger(counters.cached);
    writer.key("input");
    writer.unsignedInteger(counters.input);
    writer.key("output");
    writer.unsignedInteger(counters.output);
    writer.key("total");
    writer.unsignedInteger(counters.total);
    writer.endObject();
}

void encode(JsonStreamWriter& writer, const CostBreakdown& costs)
{
    writer.beginObject();
    writer.key("cacheWrite");
    writer.number(costs.cacheWrite);
    writer.key("cached");
    writer.number(costs.cached);
    writer.key("input");
    writer.number(costs.input);
    writer.key("output");
    writer.number(costs.output);
    writer.endObject();
}

void encode(JsonStreamWriter& writer, const UsageRecord& record)
{
    writer.beginObject();
    writer.key("cacheWrite1h");
    writer.unsignedInteger(record.cacheWrite1h);
    writer.key("cacheWrite5m");
    writer.unsignedInteger(record.cacheWrite5m);
    writer.key("cached");
    writer.unsignedInteger(record.cached);
    writer.key("costs");
    encode(writer, record.costs);
    writer.key("day");
    writer.string(record.day);
    writer.key("events");
    writer.integer(record.events);
    writer.key("fastEvents");
    writer.integer(record.fastEvents);
    writer.key("harness");
    writer.string(record.harness);
    writer.key("input");
    writer.unsignedInteger(record.input);
    writer.key("longContextEvents");
    writer.integer(record.longContextEvents);
    writer.key("model");
    writer.string(record.model);
    writer.key("output");
    writer.unsignedInteger(record.output);
    writer.key("pricingQuality");
    writer.string(rawValue(record.pricingQuality));
    writer.key("pricingReference");
    writer.string(record.pricingReference);
    writer.key("provider");
    writer.string(limits::rawValue(record.provider));
    writer.key("sessions");
    writer.integer(record.sessions);
    writer.key("tokens");
    writer.unsignedInteger(record.tokens);
    writer.key("usInferenceEvents");
    writer.integer(record.usInferenceEvents);
    writer.endObject();
}

std::optional<TokenCounters> decodeTokenCounters(simdjson::dom::element element)
{
    ObjectReader reader(element);
    TokenCounters counters;
    counters.input = reader.unsignedInteger("input");
    counters.cached = reader.unsignedInteger("cached");
    counters.cacheWrite5m = reader.unsignedInteger("cacheWrite5m");
    counters.cacheWrite1h = reader.unsignedInteger("cacheWrite1h");
    counters.output = reader.unsignedInteger("output");
    counters.total = reader.unsignedInteger("total");
    if (!reader.ok())
        return std::nullopt;
    return counters;
}

std::optional<CostBreakdown> decodeCostBreakdown(simdjson::dom::element element)
{
    ObjectReader reader(element);
    CostBreakdown costs;
    costs.input = reader.number("input");
    costs.cached = reader.number("cached");
    costs.cacheWrite = reader.number("cacheWrite");
    costs.output = reader.number("output");
    if (!reader.ok())
        return std::nullopt;
    return costs;
}

std::optional<UsageRecord> decodeUsageRecord(simdjson::dom::element element)
{
    ObjectReader reader(element);
    UsageRecord record;
    record.day = reader.string("day");
    record.provider = reader.enumeration("provider", limits::providerKindFromRaw);
    record.harness = reader.string("harness");
    record.model = reader.string("model");
    record.input = reader.unsignedInteger("input");
    record.cached = reader.unsignedInteger("cached");
    record.cacheWrite5m = reader.unsignedInteger("cacheWrite5m");
    record.cacheWrite1h = reader.unsignedInteger("cacheWrite1h");
    record.output = reader.unsignedInteger("output");
    record.tokens = reader.unsignedInteger("tokens");
    const auto costsElement = reader.element("costs");
    record.events = reader.integer("events");
    record.sessions = reader.integer("sessions");
    record.pricingQuality = reader.enumeration("pricingQuality", pricingQualityFromRaw);
    record.pricingReference = reader.string("pricingReference");
    record.longContextEvents = reader.integer("longContextEvents");
    record.fastEvents = reader.integer("fastEvents");
    record.usInferenceEvents = reader.integer("usInferenceEvents");
    if (!reader.ok())
        return std::nullopt;
    const auto costs = decodeCostBreakdown(costsElement);
    if (!costs)
        return std::nullopt;
    record.costs = *costs;
    return record;
}

} // namespace tarnwick::analytics

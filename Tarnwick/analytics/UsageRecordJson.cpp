#include "analytics/UsageRecordJson.h"

namespace tarnwick::analytics {

using platform::json::JsonStreamWriter;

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

} // namespace tarnwick::analytics

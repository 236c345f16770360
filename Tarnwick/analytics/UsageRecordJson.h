#pragma once

// The JSON form of usage records inside the scan index and the saved report. Members are written
// in sorted key order. Reading is strict: every key is required, counts must be integers in
// range, provider and pricing quality must be known raw values; unknown keys are ignored.
#include "analytics/CostBreakdown.h"
#include "analytics/TokenCounters.h"
#include "analytics/UsageRecord.h"
#include "platform/json/JsonWriter.h"

#include <optional>
#include <simdjson.h>

namespace tarnwick::analytics {

// A non-finite cost marks the writer failed (see JsonStreamWriter::ok()).
void encode(platform::json::JsonStreamWriter& writer, const TokenCounters& counters);
void encode(platform::json::JsonStreamWriter& writer, const CostBreakdown& costs);
void encode(platform::json::JsonStreamWriter& writer, const UsageRecord& record);

std::optional<TokenCounters> decodeTokenCounters(simdjson::dom::element element);
std::optional<CostBreakdown> decodeCostBreakdown(simdjson::dom::element element);
std::optional<UsageRecord> decodeUsageRecord(simdjson::dom::element element);

} // namespace tarnwick::analytics

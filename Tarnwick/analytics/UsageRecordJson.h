#pragma once

// The JSON form of usage records inside the scan index and the saved report. Members are written
// in sorted key order; OnDemandReaders.h reads them back.
#include "analytics/CostBreakdown.h"
#include "analytics/TokenCounters.h"
#include "analytics/UsageRecord.h"
#include "platform/json/JsonWriter.h"

namespace tarnwick::analytics {

// A non-finite cost marks the writer failed (see JsonStreamWriter::ok()).
void encode(platform::json::JsonStreamWriter& writer, const TokenCounters& counters);
void encode(platform::json::JsonStreamWriter& writer, const CostBreakdown& costs);
void encode(platform::json::JsonStreamWriter& writer, const UsageRecord& record);

} // namespace tarnwick::analytics
